#pragma once

#include "storage/PostOutcome.h"

#include <QSqlError>
#include <QVariant>
#include <QVector>

#include <functional>

class TableEngine;
class TableDefinition;

// Writes one record of a table, each write in a committed transaction of its own. An insert
// finds the record's place between its neighbours, renumbering a few around it when they leave no
// room; an update writes only the fields changed, and only if another copy of the program has not
// changed or deleted them since they were read. Such a conflict is put to a handler, which may
// have the record written anyway.
class GuardedWriter
{
public:
    using Record = QVector<QVariant>;
    using Outcome = PostOutcome::Kind;
    // Answers a write that found the record changed or deleted by another copy: true writes it
    // anyway (over the other's change, or as a new record); false leaves it unwritten.
    using ConflictHandler = std::function<bool(const PostOutcome &)>;

    // Where the record written stands: the record it writes over (-1 for a new one), the ones
    // before and after it (-1 where there is none), and how many records the table has besides a
    // new one.
    struct Place
    {
        qint64 id = -1;
        qint64 priorId = -1;
        qint64 nextId = -1;
        int records = 0;
    };
    // What a write came to. A failure's error is in error, not yet in outcome's words;
    // insertedId is the id of a record written as a new one. rewritten: the record was deleted
    // by another copy and, as the handler asked, written anew in its place (or tried to be).
    struct Result
    {
        PostOutcome outcome;
        QSqlError error;
        qint64 insertedId = -1;
        bool rewritten = false;
    };

    GuardedWriter(const TableDefinition *definition, TableEngine *engine);

    // Writes record at place: the fields marked in changedFields over an existing record,
    // every field for a new one. A conflict is put to handler (none answers no) and the write
    // tried again as it answers.
    Result post(const Record &record, const QVector<bool> &changedFields, Record *original,
                const Place &place, const ConflictHandler &handler);
    // Deletes the record id; the database's error if that fails.
    QSqlError remove(qint64 id);

    // Inserts record between the records priorId and nextId (-1 where there is none) among
    // records; *id is the new record's. A neighbour gone meanwhile puts the record last.
    Outcome insert(const Record &record, qint64 priorId, qint64 nextId, int records, qint64 *id,
                   QSqlError *error);
    // Writes the fields of record marked in changedFields to the record id, if their stored values
    // are still those in original. Those another copy changed are named in changedElsewhere and
    // taken into original, so that writing anyway checks against what was found now.
    Outcome update(qint64 id, const Record &record, const QVector<bool> &changedFields,
                   Record *original, QStringList *changedElsewhere, QSqlError *error);

private:
    // Runs write in a transaction, committed if it wrote and rolled back otherwise.
    Outcome committed(const std::function<Outcome(QSqlError *)> &write, QSqlError *error);
    bool orderOf(qint64 id, double *ordem, QSqlError *error);
    bool orderForInsert(qint64 priorId, qint64 nextId, int records, double *ordem,
                        QSqlError *error);
    bool makeRoom(qint64 priorId, qint64 nextId, int records, double *ordem, QSqlError *error);

    const TableDefinition *m_definition;
    TableEngine *m_engine;
};
