// The agenda over 100 000 received and 100 000 issued checks, and finding the last of 100 000
// checks by its payee from the first record, each beside a plain query doing the same reading
// and the same work on what it reads. Runs are interleaved and repeated; the ratios of the
// medians are printed at the end. Runs without a display.
#include "agenda/AgendaRows.h"
#include "agenda/CheckAgenda.h"
#include "core/Money.h"
#include "format/FieldFormat.h"
#include "format/RecordSearch.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "IssuedChecks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Records = 100000;

// Every check of the fixture falls in this period.
const QDate From(2026, 1, 1);
const QDate To(2027, 12, 31);

void prepareTables()
{
    static const bool filled = [] {
        fillChecks(Records, "TblChEmitido.DB");
        fillChecks(Records, "TblChRecebido.DB");
        return true;
    }();
    (void)filled;
}

void BM_Agenda(benchmark::State &state)
{
    prepareTables();
    for (auto _ : state) {
        CheckAgenda agenda;
        agenda.read(DatabaseDirectory::path(), {From, To});
        benchmark::DoNotOptimize(agenda.balance());
    }
    state.SetItemsProcessed(state.iterations() * 2 * Records);
}

// The same two queries, each row's values converted as the agenda converts them and the sums
// per day kept in cents.
void BM_PlainAgendaQuery(benchmark::State &state)
{
    prepareTables();
    struct Row
    {
        qint64 id;
        QVariant codigo;
        QString banco;
        QString nominal;
        double valor;
        QDate due;
    };
    for (auto _ : state) {
        std::map<QDate, qint64> days;
        for (const char *table : {"TblChRecebido", "TblChEmitido"}) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
            db.setDatabaseName(
                DatabaseDirectory::tableFile(DatabaseDirectory::path(), QString(table) + ".DB"));
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            db.open();
            std::vector<Row> rows;
            {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                query.prepare(QString("SELECT _id, Codigo, Banco, Nominal, Valor, due FROM "
                                      "(SELECT *, COALESCE(NULLIF(BomPara, ''), NULLIF(Emissao, "
                                      "'')) AS due FROM \"%1\") WHERE due BETWEEN ? AND ? "
                                      "ORDER BY due, _ordem, _id")
                                  .arg(table));
                query.addBindValue(From.toString(Qt::ISODate));
                query.addBindValue(To.toString(Qt::ISODate));
                query.exec();
                while (query.next()) {
                    rows.push_back({query.value(0).toLongLong(), query.value(1).toInt(),
                                    query.value(2).toString(), query.value(3).toString(),
                                    query.value(4).toDouble(),
                                    QDate::fromString(query.value(5).toString(), Qt::ISODate)});
                    days[rows.back().due] += Money::cents(rows.back().valor);
                }
            }
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("plain");
            benchmark::DoNotOptimize(rows.data());
        }
        benchmark::DoNotOptimize(days.size());
    }
    state.SetItemsProcessed(state.iterations() * 2 * Records);
}

// What the window lays out besides the reading: every line's texts.
void BM_AgendaLines(benchmark::State &state)
{
    prepareTables();
    CheckAgenda agenda;
    agenda.read(DatabaseDirectory::path(), {From, To});
    for (auto _ : state)
        benchmark::DoNotOptimize(AgendaRows::build(agenda, QDate(2026, 6, 1)).size());
    state.SetItemsProcessed(state.iterations() * 2 * Records);
}

// The payee of the last check, which no other check's payee contains.
const QString LastPayee = QString("Favorecido %1").arg(Records - 1);

void BM_FindFirstToLast(benchmark::State &state)
{
    prepareTables();
    TableCursor table("TblChEmitido.DB");
    table.open();
    const FieldDef &nominal = table.field(table.fieldIndex("Nominal"));
    for (auto _ : state) {
        state.PauseTiming();
        table.first();
        state.ResumeTiming();
        const int found =
            RecordSearch::find(nominal, table.fieldValues("Nominal"), LastPayee.toUpper(),
                               table.recNo(), RecordSearch::Direction::Next);
        table.moveTo(found);
        if (table.recNo() != Records - 1)
            state.SkipWithError("the last check was not found");
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

// One query over the payees in table order, each compared as shown, without accents or case.
void BM_PlainFindQuery(benchmark::State &state)
{
    prepareTables();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plainfind");
    db.setDatabaseName(DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChEmitido.DB"));
    db.open();
    const QString wanted = LastPayee.toUpper().toCaseFolded();
    for (auto _ : state) {
        int found = -1;
        {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec("SELECT Nominal FROM \"TblChEmitido\" ORDER BY _ordem, _id");
            for (int position = 0; query.next(); ++position) {
                QString bare;
                for (const QChar c :
                     query.value(0).toString().normalized(QString::NormalizationForm_D)) {
                    if (c.category() != QChar::Mark_NonSpacing)
                        bare.append(c);
                }
                if (bare.toCaseFolded().contains(wanted)) {
                    found = position;
                    break;
                }
            }
        }
        if (found != Records - 1)
            state.SkipWithError("the last check was not found");
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("plainfind");
    state.SetItemsProcessed(state.iterations() * Records);
}

BENCHMARK(BM_Agenda)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_PlainAgendaQuery)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_AgendaLines)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_FindFirstToLast)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_PlainFindQuery)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Prints ours / plain for each pair, from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("agenda", "BM_Agenda", "BM_PlainAgendaQuery");
        ratio("find first to last", "BM_FindFirstToLast", "BM_PlainFindQuery");
    }

private:
    void ratio(const char *what, const std::string &ours, const std::string &plain)
    {
        const double a = m_medians[ours];
        const double b = m_medians[plain];
        if (b > 0)
            std::printf("%s: ours %.1f ms / plain query %.1f ms (medians) = %.2f\n", what, a, b,
                        a / b);
    }

    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Ours and the plain side take turns, so that neither has the warmer machine.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
