// The cursor walking 100 000 issued checks on a PostgreSQL server of its own (started as the
// tests start theirs, on this machine), beside the same walk on SQLite in a data folder and
// beside one plain query on the server reading the same fields in the same order. Runs
// alternate in pairs; both medians, their ratio and its goal are printed.
#include "PairedRuns.h"
#include "PostgresServer.h"
#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/SqlConnection.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableEngine.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Records = 100000;
constexpr int Pairs = 7;

const QString Rows =
    QStringLiteral("SELECT g, g, 'Banco ' || (g % 7), g * 1.5, 'Favorecido ' || g FROM %1");
const QString Insert = QStringLiteral(
    "INSERT INTO \"TblChEmitido\" (_ordem, \"Codigo\", \"Banco\", \"Valor\", \"Nominal\") ");

// Opens the table and reads every record's amount and payee, first to last.
void walk()
{
    TableCursor cursor(QStringLiteral("TblChEmitido.db"));
    if (!cursor.open())
        qFatal("%s", qPrintable(cursor.lastError()));
    double sum = 0;
    for (bool more = !cursor.isEmpty(); more; more = cursor.next() && !cursor.eof()) {
        sum += cursor.asFloat(QStringLiteral("Valor"));
        cursor.value(QStringLiteral("Nominal"));
    }
    if (sum <= 0)
        qFatal("nothing walked");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    DatabaseDirectory::setDataHome(home.path());
    QString error;
    if (!DatabaseDirectory::prepare(&error))
        qFatal("%s", qPrintable(error));
    {
        SqlConnection local;
        local.open(DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChEmitido.DB"),
                   SqlConnection::Mode::ReadWrite);
        QSqlQuery query(local.database());
        if (!query.exec(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 "
                                       "FROM s WHERE g < %1) ")
                            .arg(Records) +
                        Insert + Rows.arg(QStringLiteral("s"))))
            qFatal("%s", qPrintable(query.lastError().text()));
    }

    PostgresServer server;
    if (!server.start())
        qFatal("O servidor PostgreSQL não pôde ser iniciado: %s", qPrintable(server.error()));
    server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                 QStringLiteral("CREATE DATABASE registro OWNER dono")});
    ServerSettings settings;
    settings.place = ServerSettings::Place::Server;
    settings.host = server.host();
    settings.port = server.port();
    settings.database = QStringLiteral("registro");
    settings.user = QStringLiteral("dono");
    ServerConnection::setPassword(QStringLiteral("senha"));
    ServerConnection plain;
    if (plain.open(settings).isError() || ServerSchema::create(plain).isError())
        qFatal("the server's tables could not be made");
    QSqlQuery fill(plain.database());
    if (!fill.exec(QStringLiteral("SET search_path TO talvix")) ||
        !fill.exec(Insert + Rows.arg(QStringLiteral("generate_series(1, %1) g").arg(Records))))
        qFatal("%s", qPrintable(fill.lastError().text()));

    const auto onServer = [&] {
        Store::setCurrent(Store(settings));
        walk();
    };
    const auto onSqlite = [] {
        Store::setCurrent(Store());
        walk();
    };
    const auto plainQuery = [&] {
        QSqlQuery query(plain.database());
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT \"Valor\", \"Nominal\" FROM \"TblChEmitido\" "
                                  "ORDER BY _ordem, _id"));
        double sum = 0;
        while (query.next())
            sum += query.value(0).toDouble();
        if (sum <= 0)
            qFatal("nothing read");
    };
    std::printf("%d issued checks\n", Records);
    comparePaired("cursor walk, server beside SQLite", onServer, onSqlite, Pairs, 3.0);
    comparePaired("cursor walk beside a plain query, both on the server", onServer, plainQuery,
                  Pairs, 5.0);
    return 0;
}
