#pragma once

#include "storage/RecordIds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

struct FieldDef;
class IdSnapshot;
class TableEngine;

// The ids of a table's records in the table's order, as a cursor last read them, shared with the
// other cursors of the same file while the table stays as it is, and the position of each id.
//
// While the whole order is still being read ahead on other threads, only its first records are
// read, enough for a first screen, and its count is taken from a count made beside; the rest is
// waited for when a position past them or a change of the order is asked for.
class TableOrder
{
public:
    // Told when the rest of the order could not be read (the records read so far then stand as
    // the order), or, with no error, when it came to another count than the one given before.
    using LateReadHandler = std::function<void(const QSqlError &)>;

    // Starts on the table sqlName of the open engine; nothing is read yet.
    void open(TableEngine *engine, const QString &sqlName);
    void close();
    void setLateReadHandler(LateReadHandler handler) { m_lateRead = std::move(handler); }

    // Whether anybody wrote to the table since its order was last read.
    bool isStale();
    // Reads the order afresh, or takes the one another cursor read of the table as it is now.
    QSqlError reload();

    int size() const { return m_partial ? m_count : int(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qint64 at(int row) const;
    void insert(int row, qint64 id);
    void remove(int row);
    // The position of id, looked for in the order outwards from near, where it is expected;
    // -1 when no record has it. No map of positions is kept: one would take more memory than
    // the order itself, and a look from near finds a moved record at once.
    int rowOf(qint64 id, int near) const;

    // Every record's value of field, in the table's order.
    QSqlError fieldValues(const FieldDef &field, QVariantList *values) const;

private:
    // Reads the whole order through the cursor's connection; shared if nobody committed since
    // the snapshot's version shared was told.
    QSqlError readAll(qint64 version, qint64 shared);
    // Waits for the rest of the order when only its first records are known.
    void complete() const;

    TableEngine *m_engine = nullptr;
    LateReadHandler m_lateRead;
    QString m_sqlName;
    std::shared_ptr<IdSnapshot> m_snapshot;
    mutable RecordIds m_ids;
    mutable qint64 m_dataVersion = -1;
    // Only the first records of the order are in m_ids, and m_count tells how many there are.
    mutable bool m_partial = false;
    int m_count = 0;
};
