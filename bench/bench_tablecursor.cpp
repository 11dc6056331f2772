// Opening the issued-check table and walking it from the first record to the last, beside reading
// the same rows with one plain query; and how many amounts per second are written out in words.
#include "Notifier.h"
#include "TableCursor.h"
#include "TableDefinition.h"

#include <QCoreApplication>

#include "IssuedChecks.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100000;

QString tableFile()
{
    static const QString file = fillIssuedChecks(Records);
    return file;
}

void BM_CursorOpenAndWalk(benchmark::State &state)
{
    tableFile();
    for (auto _ : state) {
        TableCursor table("TblChEmitido.db");
        table.open();
        double sum = 0;
        while (!table.eof()) {
            sum += table.asFloat("Valor");
            benchmark::DoNotOptimize(table.value("Banco"));
            table.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

void BM_PlainQuery(benchmark::State &state)
{
    const QString file = tableFile();
    for (auto _ : state) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
        db.setDatabaseName(file);
        db.open();
        {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec("SELECT Codigo, Banco, Agencia, Conta, Emissao, Valor, ValorExtenso, "
                       "Nominal, BomPara, Dia, Mes, Ano, Cidade FROM \"TblChEmitido\" ORDER BY "
                       "_ordem");
            double sum = 0;
            while (query.next()) {
                sum += query.value(5).toDouble();
                benchmark::DoNotOptimize(query.value(1));
            }
            benchmark::DoNotOptimize(sum);
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("plain");
    }
    state.SetItemsProcessed(state.iterations() * Records);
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
    double amount = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ValorPorExtenso(amount));
        amount += 1.37;
        if (amount > 999999)
            amount = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CursorOpenAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValorPorExtenso);

// Prints how many times slower the cursor walk is than the plain query.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.benchmark_name() == "BM_CursorOpenAndWalk")
                m_cursor = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "BM_PlainQuery")
                m_plain = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_plain > 0)
            std::printf("cursor walk / plain query: %.2f\n", m_cursor / m_plain);
    }

private:
    double m_cursor = 0;
    double m_plain = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Notifier::setMessageHandler([](const QString &) {});
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
