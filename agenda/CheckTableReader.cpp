/*
 * Opens one connection when constructed, to the server or to the table's SQLite file, and runs
 * statements on it. Failures are not thrown: the constructor and run() leave the reason in
 * m_error, and once it is set run() returns nothing without trying again. A caller can therefore
 * construct, run, and look at error() only when a result is empty.
 */
#include "agenda/CheckTableReader.h"

#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

CheckTableReader::CheckTableReader(const Store &store, const QString &tableName)
    : m_sqlName(TableDefinition::find(tableName)->sqlName()), m_tableName(tableName)
{
    if (store.isServer()) {
        m_server = std::make_unique<ServerConnection>();
        const ServerError error = store.connect(m_server.get());
        if (error.isError())
            m_error = failure(error.text());
        return;
    }
    const QString file = DatabaseDirectory::tableFile(store.folder(), tableName);
    // SQLite would make an empty database of a missing path.
    if (!QFileInfo(file).isFile()) {
        m_error =
            QObject::tr("A tabela %1 não foi encontrada.").arg(QDir::toNativeSeparators(file));
        return;
    }
    if (!m_sqlite.open(file, SqlConnection::Mode::ReadOnly))
        m_error = failure(m_sqlite.lastError().text());
}

// Defined here because unique_ptr needs the complete ServerConnection to delete it, and the header
// only declares that class.
CheckTableReader::~CheckTableReader() = default;

QString CheckTableReader::tableCount() const
{
    return isServer() ? QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE "
                                       "schemaname = current_schema() AND tablename = ?")
                      : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                       "'table' AND name = ?");
}

std::optional<QSqlQuery> CheckTableReader::run(const QString &statement, const QVariantList &values)
{
    if (!m_error.isEmpty())
        return std::nullopt;
    QSqlQuery query(m_server ? m_server->database() : m_sqlite.database());
    // Has to be set before the query runs; callers can then step through the rows only forwards,
    // once.
    query.setForwardOnly(true);
    // Only the table's name goes into the text; the values are bound to the ? marks in list order.
    const bool prepared = query.prepare(statement.arg(m_sqlName));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!prepared || !query.exec()) {
        m_error = failure(m_server ? m_server->errorOf(query.lastError()).text()
                                   : query.lastError().text());
        return std::nullopt;
    }
    return query;
}

QString CheckTableReader::failure(const QString &reason) const
{
    return QObject::tr("Não foi possível ler a tabela %1: %2").arg(m_tableName, reason);
}
