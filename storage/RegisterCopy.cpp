#include "storage/RegisterCopy.h"

#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"
#include "storage/ValueCodec.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RegisterCopy", text);
}

// The copy's columns of a table, in order: the id, the order key, the fields.
QStringList columns(const TableDefinition &table)
{
    QStringList names = {QStringLiteral("_id"), QStringLiteral("_ordem")};
    for (const FieldDef &field : table.fields())
        names << QLatin1Char('"') + field.name + QLatin1Char('"');
    return names;
}

// The three tables, each in a database of the same connection: the server's schema, or the
// data folder's files attached to one SQLite connection under the names t0, t1 and t2.
struct Side
{
    QSqlDatabase db;
    QStringList tables;
};

ServerError sqlFailure(const QSqlError &error, ServerConnection &server, bool onServer)
{
    if (onServer)
        return server.errorOf(error);
    return ServerError(ServerError::Kind::Other,
                       tr("Não foi possível usar as tabelas deste computador: %1")
                           .arg(SqlConnection::errorText(error)));
}

} // namespace

ServerError RegisterCopy::copy(Direction direction, const QString &dir, ServerConnection &server,
                               bool replace, bool *targetHasRecords)
{
    if (targetHasRecords)
        *targetHasRecords = false;
    const ServerSchema::Status status = ServerSchema::check(server);
    if (status.state != ServerSchema::Status::State::Ready)
        return status.error.isError() ? status.error
                                      : ServerError(ServerError::Kind::Other, status.text);

    const QList<TableDefinition> &definitions = TableDefinition::all();
    SqlConnection local;
    if (!local.open(QStringLiteral(":memory:"), SqlConnection::Mode::Create))
        return sqlFailure(local.lastError(), server, false);
    Side folder{local.database(), {}};
    for (int i = 0; i < definitions.size(); ++i) {
        QSqlQuery attach(folder.db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS t%1").arg(i));
        attach.addBindValue(DatabaseDirectory::tableFile(dir, definitions.at(i).fileName()));
        if (!attach.exec())
            return sqlFailure(attach.lastError(), server, false);
        folder.tables << QStringLiteral("t%1.\"%2\"").arg(i).arg(definitions.at(i).sqlName());
    }
    const QSqlDriver *driver = server.database().driver();
    Side remote{server.database(), {}};
    for (const TableDefinition &table : definitions)
        remote.tables << driver->escapeIdentifier(server.settings().schema, QSqlDriver::TableName) +
                             QLatin1Char('.') +
                             driver->escapeIdentifier(table.sqlName(), QSqlDriver::TableName);

    const bool toServer = direction == Direction::ToServer;
    const Side &source = toServer ? folder : remote;
    const Side &target = toServer ? remote : folder;
    const auto failed = [&](const QSqlError &error, bool onTarget) {
        QSqlQuery(target.db).exec(QStringLiteral("ROLLBACK"));
        return sqlFailure(error, server, onTarget == toServer);
    };

    QSqlQuery begin(target.db);
    if (!begin.exec(toServer ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return sqlFailure(begin.lastError(), server, toServer);
    for (int i = 0; i < definitions.size(); ++i) {
        QSqlQuery count(target.db);
        if (!count.exec(QStringLiteral("SELECT count(*) FROM ") + target.tables.at(i)) ||
            !count.next())
            return failed(count.lastError(), true);
        if (count.value(0).toLongLong() == 0)
            continue;
        if (!replace) {
            QSqlQuery(target.db).exec(QStringLiteral("ROLLBACK"));
            if (targetHasRecords)
                *targetHasRecords = true;
            return ServerError(ServerError::Kind::Other,
                               toServer ? tr("As tabelas do servidor já têm registros; nada foi "
                                             "copiado.")
                                        : tr("As tabelas deste computador já têm registros; "
                                             "nada foi copiado."));
        }
        QSqlQuery remove(target.db);
        if (!remove.exec(QStringLiteral("DELETE FROM ") + target.tables.at(i)))
            return failed(remove.lastError(), true);
    }

    for (int i = 0; i < definitions.size(); ++i) {
        const TableDefinition &table = definitions.at(i);
        const QStringList names = columns(table);
        QSqlQuery read(source.db);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY _ordem, _id")
                           .arg(names.join(QStringLiteral(", ")), source.tables.at(i))))
            return failed(read.lastError(), false);
        QSqlQuery write(target.db);
        write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(target.tables.at(i), names.join(QStringLiteral(", ")),
                               SqlConnection::placeholders(names.size())));
        while (read.next()) {
            write.addBindValue(read.value(0));
            write.addBindValue(read.value(1));
            for (int field = 0; field < table.fields().size(); ++field) {
                const FieldDef &def = table.fields().at(field);
                write.addBindValue(
                    ValueCodec::toSql(def, ValueCodec::fromSql(def, read.value(field + 2))));
            }
            if (!write.exec())
                return failed(write.lastError(), true);
        }
        if (read.lastError().isValid())
            return failed(read.lastError(), false);
        if (toServer) {
            // New records on the server are numbered after the ones copied.
            QSqlQuery sequence(target.db);
            sequence.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, '_id'), "
                                            "coalesce(max(_id), 0) + 1, false) FROM %1")
                                 .arg(target.tables.at(i)));
            sequence.addBindValue(target.tables.at(i));
            if (!sequence.exec())
                return failed(sequence.lastError(), true);
        }
    }
    QSqlQuery commit(target.db);
    if (!commit.exec(QStringLiteral("COMMIT")))
        return failed(commit.lastError(), true);
    return ServerError();
}
