/*
 * Serves one SQLite table file over a single connection, with a prepared query kept beside it for
 * noticing changes. open() settles the path, then the connection, then the layout, and only when
 * all three hold does it prepare that query, so changeCount() needs an open() that returned the
 * empty text.
 */
#include "storage/SqliteEngine.h"

#include "storage/DatabaseDirectory.h"
#include "storage/IdSnapshot.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TableCursor", text);
}

} // namespace

QString SqliteEngine::open(const TableDefinition &table, const QString &dir)
{
    m_file = DatabaseDirectory::tableFile(dir, table.fileName());
    const QString shown = QDir::toNativeSeparators(m_file);
    const QFileInfo info(m_file);
    // exists() follows links, so a link whose target is gone looks like a missing file;
    // isSymLink() sends it on to the next check instead.
    if (!info.exists() && !info.isSymLink())
        return tr("A tabela %1 não foi encontrada.").arg(shown);
    const QString other = DatabaseDirectory::whatIsAt(m_file);
    if (!other.isEmpty())
        return tr("Não foi possível abrir a tabela %1: no seu lugar há %2.").arg(shown, other);

    // Reading the layout only reads the file: a file that is not ours is left as it was.
    QString error;
    if (!m_connection.open(m_file, SqlConnection::Mode::ReadWrite))
        error = SqlConnection::errorText(m_connection.lastError());
    else
        error = table.layoutError(m_connection.database());
    // error already holds its text here, so closing the connection loses nothing of the reason.
    if (!error.isEmpty()) {
        m_connection.close();
        return tr("Não foi possível abrir a tabela %1: %2").arg(shown, error);
    }
    m_versionQuery = QSqlQuery(m_connection.database());
    m_versionQuery.setForwardOnly(true);
    m_versionQuery.prepare(QStringLiteral("PRAGMA data_version"));
    return QString();
}

void SqliteEngine::close()
{
    // The query is dropped first, because it must be gone before the connection is closed and
    // removed.
    m_versionQuery = QSqlQuery();
    m_connection.close();
}

qint64 SqliteEngine::changeCount()
{
    // -1 means the version could not be read. SQLite moves data_version when another connection
    // commits, not for this connection's own writes.
    qint64 version = -1;
    if (m_versionQuery.exec() && m_versionQuery.next())
        version = m_versionQuery.value(0).toLongLong();
    m_versionQuery.finish();
    return version;
}

std::shared_ptr<IdSnapshot> SqliteEngine::snapshot()
{
    return IdSnapshot::forFile(m_file);
}

QSqlError SqliteEngine::begin()
{
    // A writer's transaction from the start, so a busy table is waited for.
    return exec(QStringLiteral("BEGIN IMMEDIATE"));
}

QSqlError SqliteEngine::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

void SqliteEngine::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

QString SqliteEngine::errorText(const QSqlError &error) const
{
    return SqlConnection::errorText(error);
}

bool SqliteEngine::isDamage(const QSqlError &error) const
{
    return SqlConnection::isDamage(error);
}

QString SqliteEngine::place() const
{
    return QFileInfo(m_file).absoluteFilePath();
}
