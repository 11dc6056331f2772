#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "storage/TableCursor.h"

#include <QLineEdit>
#include <QTabBar>

#include <memory>

using namespace WindowTest;

namespace {

std::unique_ptr<MaintenanceFrame> makeWindow(const QString &name)
{
    if (name == "TFrmBanco")
        return std::make_unique<TFrmBanco>();
    if (name == "TFrmChEmitido")
        return std::make_unique<TFrmChEmitido>();
    return std::make_unique<TFrmChRecebido>();
}

QString tableOf(const QString &window)
{
    return window == "TFrmBanco"       ? "TblBanco.DB"
           : window == "TFrmChEmitido" ? "TblChEmitido.db"
                                       : "TblChRecebido.DB";
}

QTabWidget *pages(QWidget *window)
{
    return control<QTabWidget>(window, "PageControl1");
}

void clickTab(QWidget *window, int index)
{
    QTabBar *tabs = pages(window)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Ways of asking for the other page of the notebook.
void askForPage(QWidget *window, const QString &how, int page)
{
    QWidget *focus = QApplication::focusWidget();
    if (how == "click")
        clickTab(window, page);
    else if (how == "Ctrl+Tab")
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    else if (how == "Ctrl+Shift+Tab")
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    else if (how == "Ctrl+Shift+Backtab")
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else if (how == "Ctrl+PgDown")
        QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    else if (how == "Ctrl+PgUp")
        QTest::keyClick(focus, Qt::Key_PageUp, Qt::ControlModifier);
    else
        qFatal("no way %s", qPrintable(how));
}

} // namespace

class TestMaintenanceFrame : public DataFixture
{
    Q_OBJECT

private slots:
    void pageKeysFromAnywhere_data();
    void pageKeysFromAnywhere();
    void refusedTextKeepsItsPage_data();
    void refusedTextKeepsItsPage();
    void refusedCellKeepsListPage();
    void cellTextKeptWhenWindowCloses();
    void refusedDateIsNotLeavingValor();
};

void TestMaintenanceFrame::pageKeysFromAnywhere_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("keys");
    // The frame is the same in every window; each window's own edit page has its first box.
    for (const char *window : {"TFrmBanco", "TFrmChRecebido"})
        QTest::addRow("%s Ctrl+Tab from grid", window) << window << "grid"
                                                       << "Ctrl+Tab";
    for (const char *keys :
         {"Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+Shift+Backtab", "Ctrl+PgDown", "Ctrl+PgUp"}) {
        for (const char *from : {"grid", "cell editor", "button"})
            QTest::addRow("TFrmChEmitido %s from %s", keys, from)
                << "TFrmChEmitido" << from << keys;
    }
}

// With two pages the next and the previous page are the same one: each key goes there and back.
void TestMaintenanceFrame::pageKeysFromAnywhere()
{
    QFETCH(QString, window);
    QFETCH(QString, from);
    QFETCH(QString, keys);
    fill(tableOf(window), {{{"Codigo", 1}}, {{"Codigo", 2}}});
    auto frame = makeWindow(window);
    QVERIFY(showActive(frame.get()));
    auto *grid = control<DataGrid>(frame.get(), "DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    if (from == "cell editor") {
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
    } else if (from == "button") {
        control<QPushButton>(frame.get(), "BitBtn3")->setFocus();
    }
    askForPage(frame.get(), keys, 1);
    QCOMPARE(pages(frame.get())->currentIndex(), 1);
    QCOMPARE(focusName(), QString("DBEdit1"));
    QCOMPARE(control<DataEdit>(frame.get(), "DBEdit1")->text(), QString("2"));
    askForPage(frame.get(), keys, 0);
    QCOMPARE(pages(frame.get())->currentIndex(), 0);
    QCOMPARE(focusName(), QString("DBGrid1"));
    QCOMPARE(frame->Table1->recNo(), 1);
    QCOMPARE(grid->currentIndex().row(), 1);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestMaintenanceFrame::refusedTextKeepsItsPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click on Lista") << "click";
    QTest::newRow("Ctrl+Tab") << "Ctrl+Tab";
    QTest::newRow("Ctrl+PgUp") << "Ctrl+PgUp";
}

// "1.5" is no amount where the decimal separator is a comma: asking for the list keeps the edit
// page, the focus and the text, with one message for each attempt.
void TestMaintenanceFrame::refusedTextKeepsItsPage()
{
    QFETCH(QString, how);
    fill("TblChEmitido.db", {{{"Codigo", 1}}, {{"Codigo", 2}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    clickTab(&window, 1);
    QCOMPARE(focusName(), QString("DBEdit1"));
    auto *valor = control<DataEdit>(&window, "DBEdit5");
    valor->setFocus();
    type("1.5");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        askForPage(&window, how, 0);
        QCOMPARE(m_boxes->errors.size(), attempt);
        QCOMPARE(m_boxes->errors.last(), QString("'1.5' não é um valor válido."));
        QCOMPARE(pages(&window)->currentIndex(), 1);
        QCOMPARE(focusName(), QString("DBEdit5"));
        QCOMPARE(valor->text(), QString("1.5"));
    }
    QCOMPARE(window.Table1->state(), TableCursor::Edit);
    valor->selectAll();
    type("1,5");
    askForPage(&window, how, 0);
    QCOMPARE(m_boxes->errors.size(), 2);
    QCOMPARE(pages(&window)->currentIndex(), 0);
    QCOMPARE(window.Table1->value("Valor").toDouble(), 1.5);
    // Leaving Valor wrote its words, as leaving it for another box does.
    QCOMPARE(window.Table1->value("ValorExtenso").toString(),
             QString("Um Real, e Cinquenta Centavos."));
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    QCOMPARE(grid->currentIndex().row(), window.Table1->recNo());
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedIndexes().first().row(), window.Table1->recNo());
}

void TestMaintenanceFrame::refusedCellKeepsListPage()
{
    fill("TblBanco.DB", {{{"Codigo", 1}}});
    TFrmBanco window;
    QVERIFY(showActive(&window));
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "x1");
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_boxes->errors, QStringList{"'x1' não é um número inteiro válido."});
    QCOMPARE(pages(&window)->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), editor);
    clickTab(&window, 1);
    QCOMPARE(m_boxes->errors.size(), 2);
    QCOMPARE(pages(&window)->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), editor);
}

// Closing the window while a cell is being typed into keeps the typed text for the next showing,
// as an edit box does: nothing is written or refused behind a window that is gone.
void TestMaintenanceFrame::cellTextKeptWhenWindowCloses()
{
    fill("TblChEmitido.db", {{{"Codigo", 1}, {"Valor", 1.0}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 5));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "abc");
    window.close();
    QVERIFY(m_boxes->errors.isEmpty());
    QVERIFY(showActive(&window));
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QString("abc"));
    QCOMPARE(window.Table1->state(), TableCursor::Edit);
    QVERIFY(m_boxes->errors.isEmpty());
}

// A refused date takes the focus straight back from Valor, which was never entered: leaving it
// is not counted, so its words are not rewritten and the out-of-range message does not appear.
void TestMaintenanceFrame::refusedDateIsNotLeavingValor()
{
    fill("TblChEmitido.db", {{{"Codigo", 1}, {"Valor", 2000000.0}, {"ValorExtenso", "antigo"}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    clickTab(&window, 1);
    auto *emissao = control<DataEdit>(&window, "DBEdit4");
    auto *valor = control<DataEdit>(&window, "DBEdit5");
    emissao->setFocus();
    type("32/01/2024");
    QTest::mouseClick(valor, Qt::LeftButton);
    QCOMPARE(m_boxes->errors, QStringList{"'32/01/2024' não é uma data válida."});
    QVERIFY(m_boxes->messages.isEmpty());
    QCOMPARE(focusName(), QString("DBEdit4"));
    QCOMPARE(window.Table1->value("ValorExtenso").toString(), QString("antigo"));
    // Once the date is right, entering and leaving Valor runs its exit handler as before.
    emissao->selectAll();
    type("31/01/2024");
    QTest::mouseClick(valor, Qt::LeftButton);
    QCOMPARE(focusName(), QString("DBEdit5"));
    QTest::keyClick(valor, Qt::Key_Tab);
    QCOMPARE(m_boxes->messages.size(), 1);
    QCOMPARE(window.Table1->value("ValorExtenso").toString(), QString());
    QCOMPARE(m_boxes->errors.size(), 1);
}

QTEST_MAIN(TestMaintenanceFrame)
#include "tst_maintenanceframe.moc"
