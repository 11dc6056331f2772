#pragma once

#include "TableContents.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/DataSource.h"
#include "controls/RecordNavigator.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Writes checks whose Codigo is 1, 2, ... and whose Banco is the given names.
inline void fillChecks(const QStringList &banks)
{
    QList<QList<QPair<QString, QVariant>>> records;
    for (int i = 0; i < banks.size(); ++i)
        records.append({{"Codigo", i + 1}, {"Banco", banks.at(i)}});
    TableContents::fill("TblChEmitido.db", records);
}

inline void fillBanks(const QStringList &names)
{
    TableContents::fill("TblBanco.DB", "Nome", names);
}

// One field of every check, in table order, as a fresh cursor reads it; "~" is the empty value.
inline QString stored(const QString &field)
{
    return TableContents::stored("TblChEmitido.db", field);
}

// A window with the controls bound to the issued-check table, and a button to move the focus to.
struct Window
{
    Window()
    {
        banco.setObjectName("banco");
        for (DataEdit *edit : {&codigo, &banco, &emissao, &valor}) {
            edit->setParent(&widget);
            edit->setDataSource(&source);
        }
        codigo.setDataField("Codigo");
        banco.setDataField("Banco");
        emissao.setDataField("Emissao");
        valor.setDataField("Valor");
        grid.setParent(&widget);
        grid.setColumns({{"Codigo", 40}, {"Banco"}, {"Valor"}});
        grid.setDataSource(&source);
        navigator.setParent(&widget);
        navigator.setDataSource(&source);
        other.setParent(&widget);
        widget.resize(600, 400);
        grid.setGeometry(0, 100, 600, 300);
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    bool open() { return table.open() && QTest::qWaitForWindowActive(&widget); }
    QToolButton *button(RecordNavigator::Button which) { return navigator.button(which); }

    TableCursor table{"TblChEmitido.db"};
    DataSource source{&table};
    QWidget widget;
    DataEdit codigo, banco, emissao, valor;
    DataGrid grid;
    RecordNavigator navigator;
    QPushButton other{"other"};
};
