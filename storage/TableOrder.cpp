#include "storage/TableOrder.h"

#include "storage/IdSnapshot.h"
#include "storage/SqlConnection.h"

void TableOrder::open(SqlConnection *connection, const QString &file, const QString &sqlName)
{
    m_connection = connection;
    m_sqlName = sqlName;
    m_versionQuery = QSqlQuery(connection->database());
    m_versionQuery.setForwardOnly(true);
    m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    m_snapshot = IdSnapshot::forFile(file);
}

void TableOrder::close()
{
    m_ids.clear();
    m_rowOf.clear();
    m_versionQuery = QSqlQuery();
    m_snapshot.reset();
    m_dataVersion = -1;
}

qint64 TableOrder::dataVersion()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

bool TableOrder::isStale()
{
    return dataVersion() != m_dataVersion;
}

QSqlError TableOrder::reload()
{
    const qint64 version = dataVersion();
    m_rowOf.clear();
    // Ids another cursor read while the table stayed as it is now are taken as they are; a large
    // table's order not read yet is read in slices side by side.
    qint64 shared = m_snapshot->version();
    if (!m_snapshot->idsAt(shared, &m_ids) &&
        m_snapshot->readAhead(m_sqlName, IdSnapshot::Slicing::LargeOnly))
        shared = m_snapshot->version();
    if (m_snapshot->idsAt(shared, &m_ids)) {
        m_dataVersion = version;
        return QSqlError();
    }
    const QSqlError error = IdSnapshot::read(m_connection->database(), m_sqlName, &m_ids);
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
