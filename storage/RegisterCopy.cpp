/*
 * Copies the register between the SQLite files of a data folder and a PostgreSQL schema, using the
 * same loops in either direction. copiedTables() names each table on both sides, and copy() picks
 * source and target from the direction. It checks the schema, makes the portfolio's tables,
 * attaches the files, begins both transactions, refuses or empties the target, copies the rows,
 * handles the documents and commits. Once both transactions are open, an early return must go
 * through end() or failed(), which roll both back.
 */
#include "storage/RegisterCopy.h"

#include "storage/DatabaseDirectory.h"
#include "storage/PortfolioTables.h"
#include "storage/PrivateFile.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/SqlConnection.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"
#include "storage/ValueCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RegisterCopy", text);
}

// The quotes keep a column's capitals on PostgreSQL, which folds unquoted names to lower case. The
// name goes in as it is, so it must hold no double quote.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// One table of the copy: its name in the folder's connection (the files attached as t0, t1 and
// t2) and on the server, and its columns in order. The three tables' fields (fields set) go
// through the value codec, as dates and amounts differ between the engines; the portfolio's
// columns are alike on both.
struct Copied
{
    QString folder;
    QString server;
    QStringList columns;
    const TableDefinition *fields = nullptr;
    // Numbered by the server: its sequence goes past the copied ids.
    bool numbered = true;
};

QList<Copied> copiedTables(ServerConnection &server)
{
    const QSqlDriver *driver = server.database().driver();
    const auto onServer = [&](const QString &name) {
        return driver->escapeIdentifier(server.settings().schema, QSqlDriver::TableName) +
               QLatin1Char('.') + driver->escapeIdentifier(name, QSqlDriver::TableName);
    };
    QList<Copied> copied;
    const QList<TableDefinition> &definitions = TableDefinition::all();
    for (int i = 0; i < definitions.size(); ++i) {
        const TableDefinition &table = definitions.at(i);
        // The prefix is the table's index in TableDefinition::all(), and copy() attaches the files
        // under the same numbers: the second table and those beside it are all reached through t1.
        const auto inFolder = [i](const QString &name) {
            return QStringLiteral("t%1.").arg(i) + quoted(name);
        };
        // These two columns have no FieldDef, so copy() starts its field columns at 2; adding one
        // here means changing that number too. _id must stay first, as rows are read in the order
        // of the first column.
        QStringList columns = {QStringLiteral("_id"), QStringLiteral("_ordem")};
        for (const FieldDef &field : table.fields())
            columns << quoted(field.name);
        copied.append({inFolder(table.sqlName()), onServer(table.sqlName()), columns, &table});
        for (const PortfolioTables::Table &beside : PortfolioTables::beside(table)) {
            QStringList names;
            for (const QString &name : PortfolioTables::columns(table, beside))
                names << quoted(name);
            // The names are already quoted, so the comparison is with the quoted _id. A table that
            // starts with another column skips the sequence step in copy().
            copied.append({inFolder(beside.name), onServer(beside.name), names, nullptr,
                           names.first() == quoted(QStringLiteral("_id"))});
        }
    }
    return copied;
}

ServerError folderFailure(const QString &text)
{
    return ServerError(ServerError::Kind::Other,
                       tr("Não foi possível usar as tabelas deste computador: %1").arg(text));
}

ServerError sqlFailure(const QSqlError &error, ServerConnection &server, bool onServer)
{
    if (onServer)
        return server.errorOf(error);
    return folderFailure(SqlConnection::errorText(error));
}

// Makes the portfolio's tables in the folder's check tables where they are missing.
ServerError preparePortfolio(const QString &dir)
{
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = DatabaseDirectory::tableFile(dir, table.fileName());
        if (PortfolioTables::beside(table).isEmpty() || !QFileInfo(file).isFile())
            continue;
        SqlConnection connection;
        QString error;
        if (!connection.open(file, SqlConnection::Mode::ReadWrite))
            return folderFailure(SqlConnection::errorText(connection.lastError()));
        // make() runs only on a table whose layout gave no error, and an error from either step
        // ends the copy.
        error = table.layoutError(connection.database());
        if (error.isEmpty())
            PortfolioTables::make(connection.database(), table, &error);
        if (!error.isEmpty())
            return folderFailure(error);
    }
    return ServerError();
}

// The company data and the check layouts of the server, read in its open transaction: each
// document's contents, or nothing for one it does not have.
ServerError readDocuments(ServerConnection &server, const QString &table,
                          QList<std::optional<QByteArray>> *documents)
{
    QSqlQuery read(server.database());
    read.prepare(QStringLiteral("SELECT \"Conteudo\" FROM %1 WHERE \"Nome\" = ?").arg(table));
    for (const QString &name : Store::documents()) {
        read.addBindValue(name);
        if (!read.exec())
            return server.errorOf(read.lastError());
        // One entry is added for each name, found or not, so that the list matches
        // Store::documents() index by index when placeDocuments() goes through it.
        documents->append(read.next() ? std::optional(read.value(0).toString().toUtf8())
                                      : std::nullopt);
        read.finish();
    }
    return ServerError();
}

// Writes the folder's company data and check layouts onto the server, in its open transaction.
ServerError writeDocuments(ServerConnection &server, const QString &table, const QString &dir)
{
    for (const QString &name : Store::documents()) {
        // The old row goes before the file is looked at: a document the folder lacks is then gone
        // from the server too, and the insert below meets no row of the same name.
        QSqlQuery remove(server.database());
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE \"Nome\" = ?").arg(table));
        remove.addBindValue(name);
        if (!remove.exec())
            return server.errorOf(remove.lastError());
        QFile file(DatabaseDirectory::tableFile(dir, name));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return folderFailure(file.errorString());
        QSqlQuery insert(server.database());
        insert.prepare(
            QStringLiteral("INSERT INTO %1 (\"Nome\", \"Conteudo\") VALUES (?, ?)").arg(table));
        insert.addBindValue(name);
        insert.addBindValue(QString::fromUtf8(file.readAll()));
        if (!insert.exec())
            return server.errorOf(insert.lastError());
    }
    return ServerError();
}

// Puts the server's documents into the folder as files; removes those the server lacks.
ServerError placeDocuments(const QString &dir, const QList<std::optional<QByteArray>> &documents)
{
    const QStringList names = Store::documents();
    for (int i = 0; i < names.size(); ++i) {
        const QString file = DatabaseDirectory::tableFile(dir, names.at(i));
        QString error;
        // With contents, the condition is true when writing fails; without, only when a file is
        // there and cannot be removed, so a missing file is no failure. A failed removal leaves
        // error empty, and the file's path becomes the text.
        if (documents.at(i) ? !PrivateFile::write(file, *documents.at(i), &error)
                            : QFile::exists(file) && !QFile::remove(file))
            return folderFailure(error.isEmpty() ? file : error);
    }
    return ServerError();
}

} // namespace

ServerError RegisterCopy::copy(Direction direction, const QString &dir, ServerConnection &server,
                               bool replace, bool *targetHasRecords, const Step &beforeTable,
                               Documents documents)
{
    if (targetHasRecords)
        *targetHasRecords = false;
    const ServerSchema::Status status = ServerSchema::check(server);
    if (status.state != ServerSchema::Status::State::Ready)
        return status.error.isError() ? status.error
                                      : ServerError(ServerError::Kind::Other, status.text);
    // This writes to the folder in either direction and before copy() begins its transactions, so
    // tables made here stay even if the copy is then refused or fails.
    const ServerError prepared = preparePortfolio(dir);
    if (prepared.isError())
        return prepared;

    const QList<TableDefinition> &definitions = TableDefinition::all();
    // The connection's main database is an empty one in memory; the table files are attached to
    // it, so one connection and one transaction reach them all.
    SqlConnection local;
    if (!local.open(QStringLiteral(":memory:"), SqlConnection::Mode::Create))
        return sqlFailure(local.lastError(), server, false);
    for (int i = 0; i < definitions.size(); ++i) {
        QSqlQuery attach(local.database());
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i));
        attach.addBindValue(DatabaseDirectory::tableFile(dir, definitions.at(i).fileName()));
        if (!attach.exec())
            return sqlFailure(attach.lastError(), server, false);
    }
    const QList<Copied> tables = copiedTables(server);

    const bool toServer = direction == Direction::ToServer;
    QSqlDatabase source = toServer ? local.database() : server.database();
    QSqlDatabase target = toServer ? server.database() : local.database();
    // The server's name is wanted for the target when copying to the server (true == true) and for
    // the source when copying from it (false == false). failed() finds the engine of an error in
    // the same way.
    const auto nameIn = [&](const Copied &table, bool onTarget) {
        return onTarget == toServer ? table.server : table.folder;
    };
    // The source is read in one transaction too, so what is copied is the register at one
    // moment, whatever other desks write meanwhile; on the server a snapshot of all its tables.
    const auto end = [&] {
        QSqlQuery(target).exec(QStringLiteral("ROLLBACK"));
        QSqlQuery(source).exec(QStringLiteral("ROLLBACK"));
    };
    const auto failed = [&](const QSqlError &error, bool onTarget) {
        end();
        return sqlFailure(error, server, onTarget == toServer);
    };

    // On SQLite, IMMEDIATE takes the write lock at once, so a folder busy with another writer is
    // refused here and not at the first write. Nothing is open yet, so a failure needs no
    // rollback.
    QSqlQuery begin(target);
    if (!begin.exec(toServer ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return sqlFailure(begin.lastError(), server, toServer);
    QSqlQuery reading(source);
    if (!reading.exec(toServer ? QStringLiteral("BEGIN")
                               : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))
        return failed(reading.lastError(), false);
    // Every target table is checked, and emptied when replacing, before the first row is copied.
    // Without replace no DELETE has run when a table with records is met, so ending there changes
    // nothing.
    for (const Copied &table : tables) {
        QSqlQuery count(target);
        if (!count.exec(QStringLiteral("SELECT count(*) FROM ") + nameIn(table, true)) ||
            !count.next())
            return failed(count.lastError(), true);
        if (count.value(0).toLongLong() == 0)
            continue;
        if (!replace) {
            end();
            if (targetHasRecords)
                *targetHasRecords = true;
            return ServerError(ServerError::Kind::Other,
                               toServer ? tr("As tabelas do servidor já têm registros; nada foi "
                                             "copiado.")
                                        : tr("As tabelas deste computador já têm registros; "
                                             "nada foi copiado."));
        }
        QSqlQuery remove(target);
        if (!remove.exec(QStringLiteral("DELETE FROM ") + nameIn(table, true)))
            return failed(remove.lastError(), true);
    }

    for (int i = 0; i < tables.size(); ++i) {
        const Copied &table = tables.at(i);
        if (beforeTable)
            beforeTable(i);
        const QString names = table.columns.join(QStringLiteral(", "));
        QSqlQuery read(source);
        // On PostgreSQL a forward-only result is fetched as it is read, so no other statement may
        // run on the source's connection inside the loop; the writes use the target's.
        read.setForwardOnly(true);
        // The portfolio's data has no _id: its key is the check's.
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(names, nameIn(table, false), table.columns.first())))
            return failed(read.lastError(), false);
        QSqlQuery write(target);
        write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(nameIn(table, true), names,
                               SqlConnection::placeholders(table.columns.size())));
        // Columns before fieldsFrom are copied as they come. In a main table those are _id and
        // _ordem, so column 2 is fields().at(0) and column 5 is fields().at(3); in a table beside
        // one, fieldsFrom is the column count and no column reaches the codec.
        const int fieldsFrom = table.fields ? 2 : int(table.columns.size());
        while (read.next()) {
            for (int column = 0; column < table.columns.size(); ++column) {
                if (column < fieldsFrom) {
                    write.addBindValue(read.value(column));
                    continue;
                }
                const FieldDef &def = table.fields->fields().at(column - fieldsFrom);
                write.addBindValue(
                    ValueCodec::toSql(def, ValueCodec::fromSql(def, read.value(column))));
            }
            if (!write.exec())
                return failed(write.lastError(), true);
        }
        // next() gives false both at the end and when fetching fails. Without this check a read
        // cut short would be committed as a full copy.
        if (read.lastError().isValid())
            return failed(read.lastError(), false);
        if (toServer && table.numbered) {
            // New records on the server are numbered after the ones copied.
            QSqlQuery sequence(target);
            // The false makes the given number itself the next one: with 41 as the highest _id,
            // the sequence is set to 42 and the next record gets 42; an empty table gives 0 + 1,
            // so 1. The quoted name is bound as text because pg_get_serial_sequence() parses it as
            // an identifier.
            sequence.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, '_id'), "
                                            "coalesce(max(_id), 0) + 1, false) FROM %1")
                                 .arg(table.server));
            sequence.addBindValue(table.server);
            if (!sequence.exec())
                return failed(sequence.lastError(), true);
        }
    }
    QList<std::optional<QByteArray>> kept;
    if (documents == Documents::Copied) {
        const QSqlDriver *driver = server.database().driver();
        const QString table =
            driver->escapeIdentifier(server.settings().schema, QSqlDriver::TableName) +
            QLatin1Char('.') +
            driver->escapeIdentifier(Store::documentTable(), QSqlDriver::TableName);
        // Both ways use the server's open transaction: written documents are committed with the
        // tables, and read ones come from the same snapshot and wait in kept.
        const ServerError moved =
            toServer ? writeDocuments(server, table, dir) : readDocuments(server, table, &kept);
        if (moved.isError()) {
            end();
            return moved;
        }
    }
    QSqlQuery commit(target);
    if (!commit.exec(QStringLiteral("COMMIT")))
        return failed(commit.lastError(), true);
    QSqlQuery(source).exec(QStringLiteral("ROLLBACK"));
    // Files are no part of the transaction, so they are touched only after the commit; had it
    // failed, the folder's documents would be as they were.
    if (documents == Documents::Copied && !toServer)
        return placeDocuments(dir, kept);
    return ServerError();
}
