#pragma once

#include "controls/DataGrid.h"
#include "controls/DataSource.h"
#include "storage/TableCursor.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStringList>
#include <QTableView>

// The issued-check grid opened and its last record shown, beside QSqlTableModel with a QTableView
// showing the same four columns in the same order, for the grid benchmarks.

// Paints the widget now, as the screen would show it.
inline void paint(QWidget *widget)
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

// Opens the grid over a table of the given number of records and shows the last one.
inline void gridOpenAndLast(int records)
{
    CheckGrid checks;
    paint(&checks.grid);
    checks.table.last();
    paint(&checks.grid);
    if (checks.table.recNo() != records - 1)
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

// The same with QSqlTableModel over the open connection db, its rows fetched to the end.
inline void tableModelOpenAndLast(const QSqlDatabase &db, int records)
{
    const QStringList columns = {"Codigo", "Banco", "Valor", "ValorExtenso"};
    OrderedModel model(nullptr, db);
    model.setTable("TblChEmitido");
    QTableView view;
    view.resize(545, 281);
    view.setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        view.setColumnHidden(column, !columns.contains(model.record().fieldName(column)));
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
    if (model.rowCount() != records)
        qFatal("the model does not hold every row");
}
