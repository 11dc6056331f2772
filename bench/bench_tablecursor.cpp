// Opening the issued-check table and walking it from the first record to the last, beside reading
// the same rows with one plain query; and how many amounts per second are written out in words.
#include "DatabaseDirectory.h"
#include "Notifier.h"
#include "TableCursor.h"
#include "TableDefinition.h"
#include "ValorPorExtenso.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100000;

QString tableFile()
{
    static QTemporaryDir home;
    static const QString file = [] {
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QString error;
        DatabaseDirectory::prepare(&error);
        const QString path = DatabaseDirectory::tableFile(DatabaseDirectory::path(),
                                                          "TblChEmitido.DB");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO \"TblChEmitido\" (_ordem, Codigo, Banco, Agencia, Conta, "
                       "Emissao, Valor, ValorExtenso, Nominal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < Records; ++i) {
            insert.addBindValue(double(i));
            insert.addBindValue(i);
            insert.addBindValue(QString("Banco %1").arg(i % 40));
            insert.addBindValue(QString::number(1000 + i % 900));
            insert.addBindValue(QString::number(100000 + i));
            insert.addBindValue(QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate));
            insert.addBindValue(i * 1.25);
            insert.addBindValue(ValorPorExtenso(i * 1.25));
            insert.addBindValue(QString("Favorecido %1").arg(i));
            insert.exec();
        }
        db.commit();
        db.close();
        return path;
    }();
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
