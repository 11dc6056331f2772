// Opening 100 000 issued checks in the grid and showing the last one: our grid over the table
// cursor beside QSqlTableModel with a QTableView fetched to the end, in alternated runs. Both show
// the same four columns, both list the records in the table's order, and both open their
// connection inside the timing. Also the whole issued-check window doing the same, and paging
// through the grid. Runs without a display.
#include "maintenance/UnitCheque.h"

#include <QApplication>
#include <QScrollBar>

#include "CheckGrid.h"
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

void sqliteModelOpenAndLast()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "model");
        db.setDatabaseName(tableFile());
        db.open();
        tableModelOpenAndLast(db, Records);
    }
    QSqlDatabase::removeDatabase("model");
}

void BM_WindowOpenAndLast(benchmark::State &state)
{
    tableFile();
    for (auto _ : state) {
        TFrmChEmitido window;
        window.show();
        paint(&window);
        window.Table1->last();
        paint(&window);
        if (window.Table1->recNo() != Records - 1)
            state.SkipWithError("not on the last record");
    }
}

void BM_DataGridScrollPages(benchmark::State &state)
{
    tableFile();
    CheckGrid checks;
    QScrollBar *bar = checks.grid.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + bar->pageStep()) % bar->maximum();
        bar->setValue(position);
        paint(&checks.grid);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_WindowOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataGridScrollPages)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    tableFile();
    comparePaired(
        "grid open + Last, 100 000 records: cursor grid / QSqlTableModel + QTableView "
        "fetched to the end",
        [] { gridOpenAndLast(Records); }, sqliteModelOpenAndLast, 7, 0.2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
