/*
 * Translates the rows a cursor shows into record ids, and the ids into values. m_order holds the
 * written records only, so while m_insertRow is 0 or more each row below the new record is looked
 * up one place higher. reload(), inserted() and removeRow() change the order and then tell the
 * record cache, whose blocks are laid out by row.
 */
#include "storage/ListedRows.h"

#include "storage/CursorErrors.h"
#include "storage/TableEngine.h"

ListedRows::ListedRows(const TableDefinition *definition, CursorErrors *errors)
    : m_errors(errors), m_records(definition)
{
}

void ListedRows::open(TableEngine *engine, const QString &sqlName)
{
    m_order.open(engine, sqlName);
    m_records.prepare(*engine);
}

void ListedRows::close()
{
    m_order.close();
    m_records.idsChanged();
    m_records.close();
    m_insertRow = -1;
}

void ListedRows::reconnect(TableEngine *engine)
{
    m_records.close();
    engine->reconnect();
    m_records.prepare(*engine);
}

bool ListedRows::reload()
{
    const QSqlError error = m_order.reload();
    if (error.isValid()) {
        m_errors->reportRead(error);
        return false;
    }
    m_records.idsChanged();
    m_records.clear();
    return true;
}

qint64 ListedRows::idAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    if (m_insertRow >= 0) {
        if (row == m_insertRow)
            return -1;
        // With the new record at row 3, row 4 shows what the order holds at 3.
        if (row > m_insertRow)
            return m_order.at(row - 1);
    }
    return m_order.at(row);
}

bool ListedRows::read(int row, Record *record) const
{
    const qint64 id = idAt(row);
    if (id < 0 || m_records.isUnreadable(id))
        return false;
    QVector<RecordCache::Failure> failures;
    const Record *found = m_records.find(
        row, id, [this](int r) { return idAt(r); }, count(), &failures);
    m_errors->reportUnreadable(failures);
    if (!found)
        return false;
    *record = *found;
    return true;
}

bool ListedRows::isUnreadable(int row) const
{
    const qint64 id = idAt(row);
    if (id < 0)
        return false;
    // The read is what finds out whether the id is unreadable, so it goes first.
    Record record;
    read(row, &record);
    return m_records.isUnreadable(id);
}

void ListedRows::inserted(qint64 id)
{
    // m_insertRow is the place in the order, so it is reset last.
    m_order.insert(m_insertRow, id);
    m_records.idsChanged();
    m_insertRow = -1;
}

void ListedRows::removeRow(int row)
{
    m_records.forget(m_order.at(row));
    m_order.remove(row);
    m_records.idsChanged();
}
