#pragma once

#include "storage/PostOutcome.h"

#include <QSqlError>
#include <QVariant>
#include <QVector>

class TableEngine;
class TableDefinition;

// Writes one record of a table inside the transaction its cursor holds. An insert finds the
// record's place between its neighbours, renumbering a few around it when they leave no room; an
// update writes only the fields changed, and only if another copy of the program has not changed
// or deleted them since they were read.
class GuardedWriter
{
public:
    using Record = QVector<QVariant>;
    using Outcome = PostOutcome::Kind;

    GuardedWriter(const TableDefinition *definition, TableEngine *engine);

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
    bool orderOf(qint64 id, double *ordem, QSqlError *error);
    bool orderForInsert(qint64 priorId, qint64 nextId, int records, double *ordem,
                        QSqlError *error);
    bool makeRoom(qint64 priorId, qint64 nextId, int records, double *ordem, QSqlError *error);

    const TableDefinition *m_definition;
    TableEngine *m_engine;
};
