// The table cursor on large tables: opening the issued-check table and walking it from the first
// record to the last, beside a forward-only query reading the same 13 columns in the same order;
// 200 records inserted in one place in the middle of 1 000 000; opening and going to the last
// record; and how many amounts per second are written out in words.
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "IssuedChecks.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100000;

QString tableFile()
{
    static const QString file = fillIssuedChecks(Records);
    return file;
}

void cursorWalk()
{
    TableCursor table("TblChEmitido.db");
    table.open();
    const int fields = table.definition()->fields().size();
    while (!table.eof()) {
        for (int i = 0; i < fields; ++i)
            benchmark::DoNotOptimize(table.value(i));
        table.next();
    }
}

void plainQueryWalk()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
        db.setDatabaseName(tableFile());
        db.open();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec("SELECT Codigo, Banco, Agencia, Conta, Emissao, Valor, ValorExtenso, Nominal, "
                   "BomPara, Dia, Mes, Ano, Cidade FROM \"TblChEmitido\" ORDER BY _ordem, _id");
        while (query.next()) {
            for (int i = 0; i < 13; ++i)
                benchmark::DoNotOptimize(query.value(i));
        }
    }
    QSqlDatabase::removeDatabase("plain");
}

// 200 records inserted one before the other at the middle of a table of 1 000 000 banks; each
// insert is posted in its own transaction. Prints the time against the goal of one second.
void middleInserts()
{
    constexpr int Banks = 1000000;
    constexpr int Inserts = 200;
    const QString file = DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblBanco.DB");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "banks");
        db.setDatabaseName(file);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO \"TblBanco\" (_ordem, Codigo, Nome) VALUES (?, ?, ?)");
        for (int i = 0; i < Banks; ++i) {
            insert.addBindValue(double(i));
            insert.addBindValue(i);
            insert.addBindValue(QString("Banco %1").arg(i));
            insert.exec();
        }
        insert.finish();
        db.commit();
    }
    QSqlDatabase::removeDatabase("banks");

    TableCursor table("TblBanco.DB");
    table.open();
    table.moveTo(Banks / 2);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Inserts; ++i) {
        table.insert();
        table.setValue("Nome", QString("Novo %1").arg(i));
        table.post();
    }
    std::printf("%d inserts in one place in %d records: %.1f ms (goal <= 1000 ms)\n", Inserts,
                Banks, timer.nsecsElapsed() / 1e6);
    std::fflush(stdout);
}

void BM_CursorOpenAndLast(benchmark::State &state)
{
    tableFile();
    for (auto _ : state) {
        TableCursor table("TblChEmitido.db");
        table.open();
        table.last();
        benchmark::DoNotOptimize(table.value("Nominal"));
    }
}

void BM_ValorPorExtenso(benchmark::State &state)
{
    qint64 cents = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ValorPorExtenso(Money::fromCents(cents)));
        cents += 137;
        if (cents > 99999900)
            cents = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CursorOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValorPorExtenso);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    tableFile();
    comparePaired("cursor open + First->Last walk, 100 000 records, 13 fields", cursorWalk,
                  plainQueryWalk, 21, 1.3);
    middleInserts();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
