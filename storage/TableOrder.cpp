#include "storage/TableOrder.h"

#include "storage/IdSnapshot.h"
#include "storage/TableEngine.h"

void TableOrder::open(TableEngine *engine, const QString &sqlName)
{
    m_engine = engine;
    m_sqlName = sqlName;
    m_snapshot = engine->snapshot();
}

void TableOrder::close()
{
    m_ids.clear();
    m_rowOf.clear();
    m_snapshot.reset();
    m_dataVersion = -1;
}

bool TableOrder::isStale()
{
    return m_engine->changeCount() != m_dataVersion;
}

QSqlError TableOrder::reload()
{
    const qint64 version = m_engine->changeCount();
    m_rowOf.clear();
    // Ids another cursor read while the table stayed as it is now are taken as they are; a large
    // table's order not read yet is read in slices side by side.
    qint64 shared = m_snapshot ? m_snapshot->version() : -1;
    if (m_snapshot && !m_snapshot->idsAt(shared, &m_ids) &&
        m_snapshot->readAhead(m_sqlName, IdSnapshot::Slicing::LargeOnly))
        shared = m_snapshot->version();
    if (m_snapshot && m_snapshot->idsAt(shared, &m_ids)) {
        m_dataVersion = version;
        return QSqlError();
    }
    const QSqlError error = IdSnapshot::read(m_engine->database(), m_sqlName, &m_ids);
    if (error.isValid())
        return error;
    m_dataVersion = version;
    // Shared only if nobody committed while they were read.
    if (shared >= 0 && m_snapshot->version() == shared)
        m_snapshot->store(shared, m_ids);
    return QSqlError();
}

void TableOrder::insert(int row, qint64 id)
{
    m_ids.insert(row, id);
    m_rowOf.clear();
}

void TableOrder::remove(int row)
{
    m_ids.remove(row);
    m_rowOf.clear();
}

int TableOrder::rowOf(qint64 id) const
{
    if (m_rowOf.isEmpty()) {
        m_rowOf.reserve(m_ids.size());
        for (int row = 0; row < m_ids.size(); ++row)
            m_rowOf.insert(m_ids.at(row), row);
    }
    return m_rowOf.value(id, -1);
}
