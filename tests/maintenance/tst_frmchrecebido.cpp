/*
 * Drives TFrmChRecebido with simulated keys and clicks, then checks both the live cursor, Table1,
 * and what the table holds afterwards. A test usually fills the table before it creates the
 * window, so that the window's cursor finds the records already there. The stored() checks join
 * one field of the records with commas, in record order, with "~" for an empty field. Errors
 * raised on the way are collected in m_boxes, which the tests check instead of facing a real
 * message box.
 */
#include "AmountPaths.h"
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/RecordNavigator.h"
#include "maintenance/UnitChRecebido.h"

#include <QToolButton>

using namespace WindowTest;

namespace {

const QString Table = QStringLiteral("TblChRecebido.DB");

} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs that
// test once for each row. Renaming one of the two without the other breaks the pair.
class TestFrmChRecebido : public DataFixture
{
    Q_OBJECT

private slots:
    void amountChangeWritesItsWords_data();
    void amountChangeWritesItsWords();
    void handEditedWordsStandUntilTheAmountChanges();
    void entersAReceivedCheck();
    void bottomRowAndTabOrder();
    void amountInWords_data();
    void amountInWords();
    void recordStartedInGridIsWrittenByNavigator();
    void gravarWritesPendingOnly();
    void excluirAsks_data();
    void excluirAsks();
    void excluirOnEmptyTableAsksNothing();
    void imprimirWithoutReportDoesNothing();
};

void TestFrmChRecebido::entersAReceivedCheck()
{
    fill(Table, {{{"Codigo", 1}}});
    TFrmChRecebido window;
    QCOMPARE(window.windowTitle(), QString("Corvala 1.0 Manutenção de Cheque Recebido"));
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    QCOMPARE(control<QTabWidget>(&window, "PageControl1")->currentIndex(), 1);
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // Each pair is the text to type and the box that must have the focus after Tab. Entry starts
    // in DBEdit1, and its Tab goes to DBEdit9 before DBEdit2, so this order does not follow the
    // names.
    const QList<QPair<QString, QString>> steps = {
        {"2", "DBEdit9"},     {"Banco Qualquer", "DBEdit2"}, {"0001", "DBEdit3"},
        {"123-4", "DBEdit4"}, {"01/04/2024", "DBEdit5"},     {"250,75", "DBEdit6"},
    };
    for (const auto &step : steps) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(),
             QString("Duzentos e Cinquenta Reais, e Setenta e Cinco Centavos."));
    // Passes over the words box without typing, so the words written on leaving the amount stay as
    // they are.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeAndTab("Eu Mesmo");
    typeAndTab("10/04/2024");
    QCOMPARE(focusName(), QString("BitBtn1"));
    click(&window, "BitBtn3");
    QVERIFY(m_boxes->errors.isEmpty());
    // The new record was inserted at the existing one, so it is stored ahead of it: 2 before 1.
    QCOMPARE(stored(Table, "Codigo"), QString("2,1"));
    QCOMPARE(stored(Table, "Banco"), QString("Banco Qualquer,~"));
    // Dates are typed day first: 10/04/2024 is 10 April.
    QCOMPARE(stored(Table, "BomPara"), QString("2024-04-10,~"));
    QCOMPARE(stored(Table, "Valor"), QString("250.75,~"));
}

void TestFrmChRecebido::bottomRowAndTabOrder()
{
    TFrmChRecebido window;
    QCOMPARE(window.size(), QSize(598, 440));
    QCOMPARE(control<QPushButton>(&window, "BitBtn4")->geometry(), QRect(320, 407, 97, 25));
    QCOMPARE(control<QWidget>(&window, "DBNavigator1")->geometry(), QRect(424, 408, 168, 25));
    QVERIFY(showActive(&window));
    fill(Table, {{{"Codigo", 1}}, {{"Codigo", 2}}});
    // The records were added after the window was created, so its cursor is reopened to read them.
    window.Table1->close();
    QVERIFY(window.Table1->open());
    // From the last button of the row: the navigator's enabled buttons, then "&Imprimir".
    control<QPushButton>(&window, "BitBtn3")->setFocus();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The navigator's buttons are told by their parent, so the check does not depend on which
        // of them took the focus.
        order << (focus->parentWidget()->objectName() == "DBNavigator1" ? "nav"
                                                                        : focus->objectName());
    }
    QCOMPARE(order, (QStringList{"nav", "nav", "BitBtn4"}));
}

// The typed amount is rounded to cents as it is written, so the box, the words and the stored
// amount all say the same number of cents.
void TestFrmChRecebido::amountInWords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one cent") << "0,01"
                              << "R$\u00a00,01"
                              << "Um Centavo."
                              << "0.01";
    // The comparison is exact, so the two spaces after "Mil," are part of the expected words.
    QTest::newRow("1500") << "1500"
                          << "R$\u00a01.500,00"
                          << "Um Mil,  e Quinhentos Reais."
                          << "1500";
    // A half cent goes up even though the nearest double to 1.005 lies slightly below it; rounding
    // the binary value itself would give 1.00.
    QTest::newRow("1,005") << "1,005"
                           << "R$\u00a01,01"
                           << "Um Real, e Um Centavo."
                           << "1.01";
    QTest::newRow("0,015") << "0,015"
                           << "R$\u00a00,02"
                           << "Dois Centavos."
                           << "0.02";
    // An amount that rounds to zero has no words, yet zero is stored rather than an empty field.
    QTest::newRow("0,004") << "0,004"
                           << "R$\u00a00,00"
                           << ""
                           << "0";
}

void TestFrmChRecebido::amountInWords()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, words);
    QFETCH(QString, stored);
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<DataEdit>(&window, "DBEdit5")->setFocus();
    typeAndTab(typed);
    // The separator after R$ may be a plain or a no-break space; both are turned into the no-break
    // one the rows use.
    QCOMPARE(control<DataEdit>(&window, "DBEdit5")->text().replace(' ', QChar(0xa0)), shown);
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(), words);
    // The words must already be in the pending record before it is saved, not just in the box.
    QCOMPARE(window.Table1->value("ValorExtenso").toString(), words);
    click(&window, "BitBtn3");
    // The qualifier is needed because the fetched variable stored hides the function of that name.
    QCOMPARE(WindowTest::stored(Table, "Valor"), stored);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmChRecebido::recordStartedInGridIsWrittenByNavigator()
{
    fill(Table, {{{"Codigo", 1}}, {{"Codigo", 2}}});
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    // The first Down reaches the second record; this one goes past the last and starts a new
    // record.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    // recNo() counts from 0, so 2 is the place after the two existing records.
    QCOMPARE(window.Table1->recNo(), 2);

    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    typeAndTab("3");
    typeAndTab("Banco Três");
    auto *navigator = control<RecordNavigator>(&window, "DBNavigator1");
    // Moving away must post the pending record first; BitBtn3 is never clicked here.
    QTest::mouseClick(navigator->button(RecordNavigator::First), Qt::LeftButton);
    QCOMPARE(window.Table1->recNo(), 0);
    QCOMPARE(stored(Table, "Codigo"), QString("1,2,3"));
    QCOMPARE(stored(Table, "Banco"), QString("~,~,Banco Três"));
}

void TestFrmChRecebido::gravarWritesPendingOnly()
{
    fill(Table, {{{"Codigo", 1}}});
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    // With nothing pending, the click must leave the table and the Browse state unchanged.
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QCOMPARE(stored(Table, "Codigo"), QString("1"));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *codigo = control<DataEdit>(&window, "DBEdit1");
    codigo->setFocus();
    codigo->selectAll();
    type("9");
    // The box still has the focus: its text is written before the record.
    QTest::mouseClick(control<QPushButton>(&window, "BitBtn3"), Qt::LeftButton);
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QCOMPARE(stored(Table, "Codigo"), QString("9"));
}

void TestFrmChRecebido::excluirAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("left");
    // left lists the codes that remain.
    QTest::addColumn<bool>("inserting"); // a new record started on the second one
    QTest::newRow("yes") << true << "1,3" << false;
    QTest::newRow("no") << false << "1,2,3" << false;
    // Only the new record goes; the one it was started on stays.
    QTest::newRow("a new record") << true << "1,2,3" << true;
}

void TestFrmChRecebido::excluirAsks()
{
    QFETCH(bool, answer);
    QFETCH(QString, left);
    fill(Table, {{{"Codigo", 1}}, {{"Codigo", 2}}, {{"Codigo", 3}}});
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    QStringList asked;
    Application::instance()->setQuestionHandler([&](const QString &text) {
        asked << text;
        return answer;
    });
    // Moves to the second record, Codigo 2, so that a confirmed deletion leaves 1,3.
    QVERIFY(window.Table1->next());
    QFETCH(bool, inserting);
    // Here the deletion meets a record that was never stored, so all three codes must remain.
    if (inserting)
        QVERIFY(window.Table1->insert());
    click(&window, "BitBtn2");
    // Exactly one question is expected, whatever the answer, and also for a record not yet stored.
    QCOMPARE(asked, QStringList{"Delete record?"});
    QCOMPARE(stored(Table, "Codigo"), left);
}

void TestFrmChRecebido::excluirOnEmptyTableAsksNothing()
{
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    bool asked = false;
    // The assignment both notes the question and answers yes.
    Application::instance()->setQuestionHandler([&asked](const QString &) { return asked = true; });
    click(&window, "BitBtn2");
    QVERIFY(!asked);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmChRecebido::imprimirWithoutReportDoesNothing()
{
    fill(Table, {{{"Codigo", 1}}});
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn4");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
}

// The rows come from the same helper as the test body, so the columns and the code that fetches
// them stay together.
void TestFrmChRecebido::amountChangeWritesItsWords_data()
{
    AmountPaths::addRows();
}

// However the amount is changed, the record is written with the words of the new amount.
void TestFrmChRecebido::amountChangeWritesItsWords()
{
    AmountPaths::amountChangeWritesItsWords<TFrmChRecebido>(Table, *m_boxes);
}

// Words typed by hand are kept while the amount stays, and give way when it changes.
void TestFrmChRecebido::handEditedWordsStandUntilTheAmountChanges()
{
    AmountPaths::handEditedWordsStandUntilTheAmountChanges<TFrmChRecebido>(Table, *m_boxes);
}

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file; its
// meta-object code needs to see the class.
QTEST_MAIN(TestFrmChRecebido)
#include "tst_frmchrecebido.moc"
