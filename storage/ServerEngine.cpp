/*
 * Runs one table's reads of the order and its transactions on the PostgreSQL server, over a
 * connection of its own. open() and reconnect() both go through prepareConnection(), which checks
 * the schema, sets up the session and listens for changes. Writes belong between begin(), which
 * locks the table, and commit() or rollback(). errorText() marks a lost connection in m_lost, and
 * a successful reconnect() clears it.
 */
#include "storage/ServerEngine.h"

#include "storage/RecordIds.h"
#include "storage/ServerSchema.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>

namespace {

// Commits of this program's cursors per table, seen by its other cursors at once.
QHash<QString, qint64> &ownCommits()
{
    static QHash<QString, qint64> commits;
    return commits;
}

constexpr int LockWaitSeconds = 3;

} // namespace

ServerEngine::ServerEngine(const ServerSettings &settings, const QString &refusal)
    : m_settings(settings), m_refusal(refusal)
{
}

QString ServerEngine::open(const TableDefinition &table, const QString &)
{
    m_definition = &table;
    m_table = table.sqlName();
    m_lost = false;
    // A refusal given to the constructor becomes the reason at once, and no connection is tried.
    // An empty result means the table is open.
    QString reason = m_refusal;
    if (reason.isEmpty()) {
        const ServerError error = m_connection.open(m_settings);
        reason = error.isError() ? error.text() : prepareConnection();
    }
    if (reason.isEmpty())
        return QString();
    m_connection.close();
    return QCoreApplication::translate("TableCursor",
                                       "Não foi possível abrir a tabela %1 no servidor: %2")
        .arg(m_table, reason);
}

QString ServerEngine::prepareConnection()
{
    const ServerSchema::Status status = ServerSchema::check(m_connection);
    if (status.state != ServerSchema::Status::State::Ready)
        return status.text;
    // The settings and the subscription below belong to the server session and end with it, which
    // is why reconnect() comes through here again.
    QSqlDriver *driver = m_connection.database().driver();
    // The cursor's statements name the tables alone, as on SQLite.
    for (const QString &statement :
         {QStringLiteral("SET search_path TO ") +
              driver->escapeIdentifier(m_settings.schema, QSqlDriver::TableName),
          QStringLiteral("SET lock_timeout = '%1s'").arg(LockWaitSeconds)}) {
        const QSqlError set = exec(statement);
        if (set.isValid())
            return errorText(set);
    }
    const QString channel = ServerSchema::channel(m_settings.schema, *m_definition);
    if (!driver->subscribeToNotification(channel))
        return errorText(driver->lastError());
    // The driver object outlives a reconnection. Without this, each reconnection would add another
    // handler and one notification would be counted several times.
    QObject::disconnect(driver, &QSqlDriver::notification, driver, nullptr);
    QObject::connect(driver, &QSqlDriver::notification, driver,
                     [this, channel](const QString &name) {
                         if (name == channel)
                             ++m_notified;
                     });
    return QString();
}

void ServerEngine::reconnect()
{
    m_lost = m_connection.reopen().isError() || !prepareConnection().isEmpty();
    // Whatever others changed while the connection was away is read again.
    if (!m_lost)
        ++m_notified;
}

void ServerEngine::close()
{
    m_connection.close();
}

qint64 ServerEngine::changeCount()
{
    // The sum changes when a notification arrives or when a cursor of this program commits to the
    // same place(), so the program's own commits show without waiting for the server's message.
    return m_notified + ownCommits().value(place());
}

QSqlError ServerEngine::readOrder(const QString &sqlName, RecordIds *ids)
{
    // The whole order comes as one text of ids: one row crosses from the server instead of one
    // for each record.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    const QString select =
        QStringLiteral("SELECT string_agg(_id::text, ',' ORDER BY _ordem, _id) FROM %1")
            .arg(database().driver()->escapeIdentifier(sqlName, QSqlDriver::TableName));
    if (!query.exec(select) || !query.next())
        return query.lastError();
    RecordIds read;
    // A list "7,3,12" gives the ids 7, 3 and 12 in that order. An empty table gives NULL, which
    // becomes an empty text and no ids. The caller's list is replaced only at the end, so a failed
    // read leaves it as it was.
    const QString list = query.value(0).toString();
    for (const QStringView id : QStringView(list).tokenize(u',', Qt::SkipEmptyParts))
        read.append(id.toLongLong());
    ids->swap(read);
    return QSqlError();
}

QSqlError ServerEngine::begin()
{
    const QSqlError error = exec(QStringLiteral("BEGIN"));
    if (error.isValid())
        return error;
    // Conflicts with itself and with every write, not with reading.
    const QSqlDriver *driver = m_connection.database().driver();
    const QSqlError locked =
        exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                 .arg(driver->escapeIdentifier(m_table, QSqlDriver::TableName)));
    // A transaction whose lock failed is left aborted: it ends here, as on SQLite none begins.
    if (locked.isValid())
        rollback();
    return locked;
}

QSqlError ServerEngine::commit()
{
    const QSqlError error = exec(QStringLiteral("COMMIT"));
    // Only a commit that succeeded is counted, so a failed one does not make other cursors read
    // again.
    if (!error.isValid())
        ++ownCommits()[place()];
    return error;
}

void ServerEngine::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

QString ServerEngine::errorText(const QSqlError &error) const
{
    const ServerError meaning = m_connection.errorOf(error);
    // Besides giving the text, this is where a lost connection is noticed, so errors of statements
    // need to pass through here.
    if (meaning.kind() == ServerError::Kind::ConnectionLost)
        m_lost = true;
    return meaning.text();
}

QString ServerEngine::place() const
{
    // The key of ownCommits(): cursors share a count only when service or host, database, schema
    // and table all match.
    return QStringLiteral("postgresql:%1/%2/%3.%4")
        .arg(m_settings.service.isEmpty() ? m_settings.host : m_settings.service,
             m_settings.database, m_settings.schema, m_table);
}
