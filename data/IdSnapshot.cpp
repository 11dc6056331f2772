#include "IdSnapshot.h"

#include <QFileInfo>
#include <QHash>

std::shared_ptr<IdSnapshot> IdSnapshot::forFile(const QString &file)
{
    static QHash<QString, std::weak_ptr<IdSnapshot>> snapshots;
    const QString key = QFileInfo(file).canonicalFilePath();
    std::shared_ptr<IdSnapshot> snapshot = snapshots.value(key).lock();
    if (!snapshot) {
        snapshot = std::make_shared<IdSnapshot>(file);
        snapshots.insert(key, snapshot);
    }
    return snapshot;
}

IdSnapshot::IdSnapshot(const QString &file)
{
    // Opened for writing although it never writes: the last connection to close a table tidies
    // up its write-ahead log, which a reading one cannot.
    if (m_watcher.open(file, SqlConnection::Mode::ReadWrite)) {
        m_versionQuery = QSqlQuery(m_watcher.database());
        m_versionQuery.setForwardOnly(true);
        m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    }
}

qint64 IdSnapshot::version()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

bool IdSnapshot::idsAt(qint64 version, Ids *ids) const
{
    if (version < 0 || version != m_version)
        return false;
    *ids = m_ids;
    return true;
}

void IdSnapshot::store(qint64 version, const Ids &ids)
{
    m_version = version;
    m_ids = ids;
}
