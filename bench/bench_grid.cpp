// Opening 100 000 issued checks in the grid and jumping to the last one: our grid over the table
// cursor, the whole issued-check window, and QSqlTableModel with a QTableView doing the same.
// Printed at the end as a ratio. Runs without a display.
#include "DataGrid.h"
#include "DataSource.h"
#include "TableCursor.h"
#include "UnitCheque.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QTableView>

#include "IssuedChecks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Records = 100000;

QString tableFile()
{
    static const QString file = fillIssuedChecks(Records);
    return file;
}

// Paints the widget now, as the screen would show it.
void paint(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

// The grid shown over the issued-check table, opened.
struct CheckGrid
{
    CheckGrid()
    {
        grid.resize(545, 281);
        grid.setColumns({{"Codigo", 38}, {"Banco", 208}, {"Valor"}, {"ValorExtenso", 150}});
        grid.setDataSource(&source);
        grid.show();
        table.open();
    }

    TableCursor table{"TblChEmitido.db"};
    DataSource source{&table};
    DataGrid grid;
};

void BM_DataGridOpenAndLast(benchmark::State &state)
{
    tableFile();
    for (auto _ : state) {
        CheckGrid checks;
        paint(&checks.grid);
        checks.table.last();
        paint(&checks.grid);
        if (checks.table.recNo() != Records - 1)
            state.SkipWithError("not on the last record");
    }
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

void BM_SqlTableModelOpenAndLast(benchmark::State &state)
{
    const QString file = tableFile();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "model");
    db.setDatabaseName(file);
    db.open();
    for (auto _ : state) {
        QSqlTableModel model(nullptr, db);
        model.setTable("TblChEmitido");
        QTableView view;
        view.resize(545, 281);
        view.setModel(&model);
        view.show();
        model.select();
        paint(&view);
        // The model reads rows in steps as they are needed; the last one needs them all.
        while (model.canFetchMore())
            model.fetchMore();
        const QModelIndex last = model.index(model.rowCount() - 1, 0);
        view.setCurrentIndex(last);
        view.scrollTo(last);
        paint(&view);
        if (model.rowCount() != Records)
            state.SkipWithError("not all rows");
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

// Prints the runs as usual and keeps each one's time, for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_DataGridOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlTableModelOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataGridScrollPages)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.times["BM_DataGridOpenAndLast"];
    const double theirs = reporter.times["BM_SqlTableModelOpenAndLast"];
    if (ours > 0 && theirs > 0)
        std::printf("Open in the grid and go to the last record: QSqlTableModel + QTableView "
                    "takes %.1f times as long as the cursor grid.\n",
                    theirs / ours);
    benchmark::Shutdown();
    return 0;
}
