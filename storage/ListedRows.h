#pragma once

#include "storage/RecordCache.h"
#include "storage/TableOrder.h"

#include <QVariant>
#include <QVector>

class CursorErrors;
class QString;
class TableDefinition;
class TableEngine;

// The rows a cursor lists: the table's order, with the record being inserted, not written yet, at
// its place among them; each row's values read through the record cache, and the failures to read
// them told.
class ListedRows
{
public:
    using Record = QVector<QVariant>;

    ListedRows(const TableDefinition *definition, CursorErrors *errors);

    // Starts on the table sqlName of the open engine; nothing is read yet.
    void open(TableEngine *engine, const QString &sqlName);
    void close();
    // The engine's lost connection is opened again: the statements prepared on it go first and
    // are prepared anew on the new one.
    void reconnect(TableEngine *engine);
    // Reads the table's order afresh and forgets the records read; false, told, when it cannot.
    bool reload();

    TableOrder &order() { return m_order; }
    const TableOrder &order() const { return m_order; }
    // The rows listed, the record being inserted among them.
    int count() const { return m_order.size() + (m_insertRow >= 0 ? 1 : 0); }
    // The id of the record at row; -1 when there is none or it is not written yet.
    qint64 idAt(int row) const;
    // The values of the record at row; false when there are none to read or they cannot be read.
    bool read(int row, Record *record) const;
    // True when the record at row could not be read from the table.
    bool isUnreadable(int row) const;

    // A new record is listed at row until it is written or abandoned.
    void startInsert(int row) { m_insertRow = row; }
    int insertRow() const { return m_insertRow; }
    // The new record was written as id, in its place.
    void inserted(qint64 id);
    // The new record is abandoned.
    void endInsert() { m_insertRow = -1; }
    // The record at row is read afresh when next asked for.
    void forget(int row) { m_records.forget(idAt(row)); }
    // The stored record at row is gone from the table.
    void removeRow(int row);

private:
    CursorErrors *m_errors;
    TableOrder m_order;
    mutable RecordCache m_records;
    int m_insertRow = -1;
};
