/*
 * Decides between the data folder and the server, and reads and writes the documents kept on the
 * server. m_server makes the choice: without it engine() gives an SQLite engine, with it a server
 * one. A Store is a plain value, and withFolder() and refusedWith() return changed copies; the one
 * shared state is the current store, which setCurrent() assigns over. connect() and the document
 * calls built on it read m_server unasked, so they are only for a store where isServer() is true.
 */
#include "storage/Store.h"

#include "storage/Company.h"
#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/ServerEngine.h"
#include "storage/SqliteEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Made on first use, with an empty folder. Since setCurrent() assigns to this same object, a
// reference got earlier from current() shows the new store.
Store &currentStore()
{
    static Store store;
    return store;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Store", text);
}

} // namespace

Store::Store(const QString &folder) : m_folder(folder) {}

Store::Store(const ServerSettings &server) : m_server(server) {}

Store Store::fromSettings()
{
    const ServerSettings settings = ServerSettings::load();
    if (settings.place == ServerSettings::Place::Server)
        return Store(settings);
    return Store();
}

const Store &Store::current()
{
    return currentStore();
}

void Store::setCurrent(const Store &store)
{
    currentStore() = store;
}

QString Store::folder() const
{
    return m_folder.isEmpty() ? DatabaseDirectory::path() : m_folder;
}

Store Store::withFolder(const QString &folder) const
{
    Store store = *this;
    store.m_folder = folder;
    return store;
}

std::unique_ptr<TableEngine> Store::engine() const
{
    // m_refusal is empty unless this store came from refusedWith(); only the server's engine takes
    // it.
    if (m_server)
        return std::make_unique<ServerEngine>(*m_server, m_refusal);
    return std::make_unique<SqliteEngine>();
}

Store Store::refusedWith(const ServerError &failure) const
{
    Store store = *this;
    store.m_refusal = failure.text();
    return store;
}

ServerError Store::connect(ServerConnection *connection) const
{
    const ServerError error = connection->open(*m_server);
    if (error.isError())
        return error;
    QSqlDatabase &db = connection->database();
    QSqlQuery query(db);
    // An identifier cannot be a bound parameter, so the schema goes into the text quoted: talvix
    // becomes "talvix".
    if (query.exec(QStringLiteral("SET search_path TO ") +
                   db.driver()->escapeIdentifier(m_server->schema, QSqlDriver::TableName)))
        return ServerError();
    // The failure is taken before the query is cleared, and the query is cleared before its
    // connection closes.
    const ServerError failed = connection->errorOf(query.lastError());
    query = QSqlQuery();
    connection->close();
    return failed;
}

QString Store::documentTable()
{
    return QStringLiteral("Documentos");
}

QStringList Store::documents()
{
    return {QFileInfo(Company::fileName(QString())).fileName(), layoutsDocument()};
}

QString Store::layoutsDocument()
{
    return QStringLiteral("LayoutsCheque.json");
}

// An absent document and a failed read both give nothing, and error is written only on failure, so
// the caller must pass it in empty to tell them apart.
std::optional<QByteArray> Store::readDocument(const QString &name, QString *error) const
{
    ServerConnection connection;
    ServerError failure = connect(&connection);
    if (!failure.isError()) {
        // Declared inside this block, so that the query goes before the connection.
        QSqlQuery query(connection.database());
        query.prepare(QStringLiteral("SELECT \"Conteudo\" FROM \"%1\" WHERE \"Nome\" = ?")
                          .arg(documentTable()));
        query.addBindValue(name);
        if (query.exec())
            return query.next() ? std::optional(query.value(0).toString().toUtf8()) : std::nullopt;
        failure = connection.errorOf(query.lastError());
    }
    *error = tr("Não foi possível ler %1: %2").arg(documentPlace(name), failure.text());
    return std::nullopt;
}

// Insert and replace are one statement, so no other program can come between a check and the
// write; ON CONFLICT needs "Nome" to be unique. The contents pass through QString, so bytes that
// are not valid UTF-8 are not kept as they were.
bool Store::writeDocument(const QString &name, const QByteArray &contents, QString *error) const
{
    ServerConnection connection;
    ServerError failure = connect(&connection);
    if (!failure.isError()) {
        QSqlQuery query(connection.database());
        query.prepare(QStringLiteral("INSERT INTO \"%1\" (\"Nome\", \"Conteudo\") VALUES (?, ?) "
                                     "ON CONFLICT (\"Nome\") DO UPDATE SET \"Conteudo\" = "
                                     "EXCLUDED.\"Conteudo\"")
                          .arg(documentTable()));
        query.addBindValue(name);
        query.addBindValue(QString::fromUtf8(contents));
        if (query.exec())
            return true;
        failure = connection.errorOf(query.lastError());
    }
    *error = tr("Não foi possível gravar %1: %2").arg(documentPlace(name), failure.text());
    return false;
}

QString Store::setDocumentAside(const QString &name) const
{
    ServerConnection connection;
    if (connect(&connection).isError())
        return QString();
    // The first free name, taken in the same statement, so that two programs never take one.
    QSqlQuery query(connection.database());
    // The number is left out for the first name: LayoutsCheque.json becomes
    // LayoutsCheque.json.danificado, and when that is taken, LayoutsCheque.json.danificado2.
    query.prepare(
        QStringLiteral("UPDATE \"%1\" SET \"Nome\" = (SELECT n FROM (SELECT ? || '.danificado' || "
                       "CASE WHEN i = 1 THEN '' ELSE CAST(i AS text) END AS n, i FROM "
                       "generate_series(1, 1000) AS i) f WHERE n NOT IN (SELECT \"Nome\" FROM "
                       "\"%1\") ORDER BY i LIMIT 1) WHERE \"Nome\" = ? RETURNING \"Nome\"")
            .arg(documentTable()));
    // Bound twice: first as the stem of the new name, then to find the row to rename.
    query.addBindValue(name);
    query.addBindValue(name);
    // RETURNING gives the new name. No row comes back when the document is not there, which ends
    // in the empty text like a failure.
    if (query.exec() && query.next())
        return query.value(0).toString();
    return QString();
}

QString Store::documentPlace(const QString &name) const
{
    if (!m_server)
        return QDir::toNativeSeparators(QDir(folder()).filePath(name));
    return tr("%1 no servidor (esquema \"%2\")").arg(name, m_server->schema);
}
