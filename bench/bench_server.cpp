// 100 000 issued checks on a PostgreSQL server of its own (started as the tests start theirs, on
// this machine), copied there from the data folder so that both engines hold the same records:
// - the cursor walking them, beside the same walk on SQLite and beside one plain query on the
//   server reading the same fields in the same order;
// - the grid over the cursor opened and its last record shown, beside the same on SQLite and
//   beside QSqlTableModel with a QTableView on the server showing the same columns;
// - the issued-check listing of every record into a PDF, beside the same on SQLite and beside one
//   plain query on the server, QLocale and QPainter painting the same texts.
// Each side opens its own connection inside the timing, except the walk's plain query. Runs
// alternate in pairs; both medians, their ratio and its goal are printed. Runs without a display.
#include "PostgresServer.h"
#include "reports/UnitRltChEmitido.h"
#include "storage/RegisterCopy.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QSqlQuery>

#include "CheckGrid.h"
#include "IssuedChecks.h"
#include "ListingPdf.h"
#include "PairedRuns.h"

#include <cstdio>
#include <functional>

namespace {

constexpr int Records = 100000;
constexpr int Pairs = 7;
constexpr int ListingPairs = 3;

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

void listing()
{
    TRltChEmitido report;
    reportToPdf(report);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    fillIssuedChecks(Records);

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
    if (plain.open(settings).isError() || ServerSchema::create(plain).isError() ||
        RegisterCopy::copy(RegisterCopy::Direction::ToServer, DatabaseDirectory::path(), plain,
                           false)
            .isError())
        qFatal("the server's tables could not be made");
    QSqlQuery(plain.database()).exec(QStringLiteral("SET search_path TO talvix"));

    const auto onServer = [&](const std::function<void()> &work) {
        return [&settings, work] {
            Store::setCurrent(Store(settings));
            work();
        };
    };
    const auto onSqlite = [](const std::function<void()> &work) {
        return [work] {
            Store::setCurrent(Store());
            work();
        };
    };
    // The work given a connection of its own to the server's tables.
    const auto onPlainConnection = [&](const std::function<void(const QSqlDatabase &)> &work) {
        return [&settings, work] {
            ServerConnection connection;
            if (connection.open(settings).isError())
                qFatal("no connection to the server");
            QSqlQuery(connection.database()).exec(QStringLiteral("SET search_path TO talvix"));
            work(connection.database());
        };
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
    const auto grid = [] { gridOpenAndLast(Records); };
    const auto plainGrid =
        onPlainConnection([](const QSqlDatabase &db) { tableModelOpenAndLast(db, Records); });
    const QPageLayout page = TRltChEmitido().layout().page;
    const auto plainListing =
        onPlainConnection([page](const QSqlDatabase &db) { directListingPdf(db, page); });
    // Each listing once before the timing, so that none pays for the first use of the fonts.
    onSqlite(listing)();
    onServer(listing)();
    plainListing();

    std::printf("%d issued checks\n", Records);
    comparePaired("cursor walk, server beside SQLite", onServer(walk), onSqlite(walk), Pairs, 3.0);
    comparePaired("cursor walk beside a plain query, both on the server", onServer(walk),
                  plainQuery, Pairs, 5.0);
    comparePaired("grid open + Last, server beside SQLite", onServer(grid), onSqlite(grid), Pairs,
                  3.0);
    comparePaired("grid open + Last beside QSqlTableModel + QTableView, both on the server",
                  onServer(grid), plainGrid, Pairs, 1.0);
    comparePaired("listing of every record to PDF, server beside SQLite", onServer(listing),
                  onSqlite(listing), ListingPairs, 3.0);
    comparePaired("listing to PDF beside one plain query, QLocale and QPainter, both on the server",
                  onServer(listing), plainListing, ListingPairs, 1.5);
    return 0;
}
