#pragma once

#include "BoxRecorder.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/RecordNavigator.h"
#include "maintenance/MaintenanceFrame.h"

#include <QTabBar>
#include <QToolButton>

// Every way a user changes a check's amount in a maintenance window and has the record written,
// for the tests that the words follow the amount by each of them.
namespace AmountPaths {

using namespace WindowTest;

enum class Path
{
    BoxTab,
    BoxAltG,
    BoxNavigator,
    BoxPageSwitch,
    GridEnterGravar,
    GridRowChange,
};

inline QList<QPair<QString, Path>> all()
{
    return {{"box + Tab + Gravar", Path::BoxTab},
            {"box + Alt+G", Path::BoxAltG},
            {"box + navigator", Path::BoxNavigator},
            {"box + page switch + Gravar", Path::BoxPageSwitch},
            {"grid cell + Enter + Gravar", Path::GridEnterGravar},
            {"grid cell + row change", Path::GridRowChange}};
}

// Each path with an amount that has words and with one out of range, whose message is given
// once.
inline void addRows()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("messages");
    for (const auto &[name, path] : all()) {
        QTest::addRow("%s, 250", qPrintable(name)) << path << "250"
                                                   << "Duzentos e Cinquenta Reais." << 0;
        QTest::addRow("%s, out of range", qPrintable(name)) << path << "1000000"
                                                            << "~" << 1;
    }
}

// Types amount as the Valor of the first of the window's records, shown on the grid's page, by
// path; the record is written at the end.
inline void changeAmount(MaintenanceFrame *window, Path path, const QString &amount)
{
    auto *pages = control<QTabWidget>(window, "PageControl1");
    auto *grid = control<DataGrid>(window, "DBGrid1");
    if (path == Path::GridEnterGravar || path == Path::GridRowChange) {
        grid->setFocus();
        const int valor = window->Table1->fieldIndex("Valor");
        grid->setCurrentIndex(grid->model()->index(0, valor));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        qobject_cast<QLineEdit *>(editor)->selectAll();
        QTest::keyClicks(editor, amount);
        if (path == Path::GridEnterGravar) {
            QTest::keyClick(editor, Qt::Key_Return);
            click(window, "BitBtn3");
        } else {
            const QRect other = grid->visualRect(grid->model()->index(1, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, other.center());
        }
        return;
    }
    pages->setCurrentIndex(1);
    auto *box = control<DataEdit>(window, "DBEdit5");
    box->setFocus();
    box->selectAll();
    type(amount);
    switch (path) {
    case Path::BoxTab:
        QTest::keyClick(box, Qt::Key_Tab);
        click(window, "BitBtn3");
        break;
    case Path::BoxAltG:
        QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
        break;
    case Path::BoxNavigator:
        QTest::mouseClick(
            control<RecordNavigator>(window, "DBNavigator1")->button(RecordNavigator::Next),
            Qt::LeftButton);
        break;
    case Path::BoxPageSwitch: {
        QTabBar *tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(pages->currentIndex(), 0);
        click(window, "BitBtn3");
        break;
    }
    case Path::GridEnterGravar:
    case Path::GridRowChange:
        break;
    }
}

// However the amount is changed in a Window over table, the record is written with the words of
// the new amount; the case's path, typed amount, words and count of messages come from its row.
template <class Window>
void amountChangeWritesItsWords(const QString &table, const BoxRecorder &boxes)
{
    QFETCH(AmountPaths::Path, path);
    QFETCH(QString, typed);
    QFETCH(QString, words);
    QFETCH(int, messages);
    fill(table, {{{"Codigo", 1}, {"Valor", 100.0}, {"ValorExtenso", "Cem Reais."}},
                 {{"Codigo", 2}, {"Valor", 2.0}, {"ValorExtenso", "Dois Reais."}}});
    Window window;
    QVERIFY(showActive(&window));
    changeAmount(&window, path, typed);
    // A button's mnemonic clicks it a moment after the key.
    QTRY_COMPARE(window.Table1->state(), TableCursor::Browse);
    QCOMPARE(stored(table, "Valor").section(QLatin1Char(','), 0, 0).toDouble(), typed.toDouble());
    QCOMPARE(stored(table, "ValorExtenso"), words + ",Dois Reais.");
    QCOMPARE(boxes.messages.size(), messages);
    QVERIFY(boxes.errors.isEmpty());
}

// Words typed by hand in a Window over table are kept while the amount stays, and give way when
// it changes.
template <class Window>
void handEditedWordsStandUntilTheAmountChanges(const QString &table, const BoxRecorder &boxes)
{
    fill(table, {{{"Codigo", 1}, {"Valor", 100.0}}, {{"Codigo", 2}, {"Valor", 2.0}}});
    Window window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *words = control<DataEdit>(&window, "DBEdit6");
    words->setFocus();
    words->selectAll();
    type("Cem Reais redondos.");
    click(&window, "BitBtn3");
    QCOMPARE(stored(table, "ValorExtenso"), QString("Cem Reais redondos.,Dois Reais."));

    auto *nominal = control<DataEdit>(&window, "DBEdit7");
    nominal->setFocus();
    type("Fulano");
    click(&window, "BitBtn3");
    QCOMPARE(stored(table, "ValorExtenso"), QString("Cem Reais redondos.,Dois Reais."));

    auto *valor = control<DataEdit>(&window, "DBEdit5");
    valor->setFocus();
    valor->selectAll();
    type("100,5");
    click(&window, "BitBtn3");
    QCOMPARE(stored(table, "ValorExtenso"),
             QString("cem Reais, e Cinquenta Centavos.,Dois Reais."));
    QVERIFY(boxes.errors.isEmpty() && boxes.messages.isEmpty());
}

} // namespace AmountPaths

Q_DECLARE_METATYPE(AmountPaths::Path)
