/*
 * Shares one ordered list of record ids per table file, tagged with the data version at which it
 * was read. readAhead fills it on another thread, version collects that result, and idsAt hands
 * the list out only for the very version it belongs to.
 */
#include "IdSnapshot.h"

#include <QFileInfo>
#include <QHash>

std::shared_ptr<IdSnapshot> IdSnapshot::forFile(const QString &file)
{
    static QHash<QString, std::weak_ptr<IdSnapshot>> snapshots;
    const QString key = QFileInfo(file).canonicalFilePath();
    // The map holds weak pointers, so a snapshot lives only as long as somebody uses it and is
    // made anew afterwards.
    std::shared_ptr<IdSnapshot> snapshot = snapshots.value(key).lock();
    if (!snapshot) {
        snapshot = std::make_shared<IdSnapshot>(file);
        snapshots.insert(key, snapshot);
    }
    return snapshot;
}

QSqlError IdSnapshot::read(const QSqlDatabase &db, const QString &sqlName, Ids *ids)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT _id FROM \"%1\" ORDER BY _ordem, _id").arg(sqlName)))
        return query.lastError();
    Ids read;
    while (query.next())
        read.append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return query.lastError();
    // The caller's list changes only once the whole reading has succeeded.
    ids->swap(read);
    return QSqlError();
}

IdSnapshot::IdSnapshot(const QString &file) : m_file(file)
{
    // Opened for writing although it never writes: the last connection to close a table tidies
    // up its write-ahead log, which a reading one cannot.
    if (m_watcher.open(file, SqlConnection::Mode::ReadWrite)) {
        m_versionQuery = QSqlQuery(m_watcher.database());
        m_versionQuery.setForwardOnly(true);
        m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    }
}

void IdSnapshot::readAhead(const QString &sqlName)
{
    if (m_ahead.valid())
        return;
    // SQLite's data_version can be compared only within one connection, so both readings of it
    // come from the watcher. Taking it before the thread starts means a commit during the reading
    // shows up as a difference.
    m_aheadVersion = watchedVersion();
    if (m_aheadVersion < 0)
        return;
    // The thread opens its own connection, since Qt allows a connection to be used only in the
    // thread that created it.
    m_ahead = std::async(std::launch::async, [file = m_file, sqlName]() -> std::optional<Ids> {
        SqlConnection connection;
        Ids ids;
        if (!connection.open(file, SqlConnection::Mode::ReadOnly) ||
            read(connection.database(), sqlName, &ids).isValid())
            return std::nullopt;
        return ids;
    });
}

qint64 IdSnapshot::watchedVersion()
{
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

qint64 IdSnapshot::version()
{
    std::optional<Ids> ahead;
    // get waits for the thread to finish and leaves the future invalid, so a later readAhead can
    // start again.
    if (m_ahead.valid())
        ahead = m_ahead.get();
    const qint64 version = watchedVersion();
    // Nobody committed from the start of the reading ahead until now, after its end.
    if (ahead && version >= 0 && version == m_aheadVersion)
        store(version, *ahead);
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
