// Opening 100 000 issued checks in the grid and showing the last one: our grid over the table
// cursor beside QSqlTableModel with a QTableView fetched to the end, in alternated runs. Both show
// the same four columns, both list the records in the table's order, and both open their
// connection inside the timing. Also the whole issued-check window doing the same, and paging
// through the grid. Runs without a display.
#include "controls/DataGrid.h"
#include "controls/DataSource.h"
#include "maintenance/UnitCheque.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

#include "IssuedChecks.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100000;
const QStringList Columns = {"Codigo", "Banco", "Valor", "ValorExtenso"};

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

void gridOpenAndLast()
{
    CheckGrid checks;
    paint(&checks.grid);
    checks.table.last();
    paint(&checks.grid);
    if (checks.table.recNo() != Records - 1)
        qFatal("the grid is not on the last record");
}

// The table's order, as the cursor keeps it.
class OrderedModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    QString orderByClause() const override { return QStringLiteral("ORDER BY _ordem, _id"); }
};

void tableModelOpenAndLast()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "model");
        db.setDatabaseName(tableFile());
        db.open();
        OrderedModel model(nullptr, db);
        model.setTable("TblChEmitido");
        QTableView view;
        view.resize(545, 281);
        view.setModel(&model);
        for (int column = 0; column < model.columnCount(); ++column)
            view.setColumnHidden(column, !Columns.contains(model.record().fieldName(column)));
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
            qFatal("the model does not hold every row");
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
    comparePaired("grid open + Last, 100 000 records: cursor grid / QSqlTableModel + QTableView "
                  "fetched to the end",
                  gridOpenAndLast, tableModelOpenAndLast, 7, 0.2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
