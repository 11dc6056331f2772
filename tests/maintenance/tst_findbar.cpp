// The find bar of the list-and-edit windows, driven through its keys and boxes as a user does.
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "maintenance/FindBar.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace WindowTest;

namespace {

const QString Table = QStringLiteral("TblChEmitido.db");

// Five issued checks; the comments give each one's position.
void fillChecks()
{
    // The records are chosen to compete for the same searches. 14711 contains 4711, records 1 and
    // 3 hold the same surname with and without accents, and records 1 and 4 share a date. Record 3
    // has no date and record 4 no amount, so searches also pass over empty fields. Changing a
    // value or the order changes the positions the tests expect.
    fill(Table, {
                    // 0
                    {{"Codigo", 14711},
                     {"Nominal", "Maria\tSouza"},
                     {"Emissao", QDate(2026, 11, 3)},
                     {"Valor", 80.0}},
                    // 1
                    {{"Codigo", 25},
                     {"Nominal", "José Conceição"},
                     {"Emissao", QDate(2026, 12, 22)},
                     {"Valor", 1500.0}},
                    // 2
                    {{"Codigo", 4711},
                     {"Nominal", "Ótica Avenida"},
                     {"Emissao", QDate(2026, 1, 5)},
                     {"Valor", 22.5}},
                    // 3
                    {{"Codigo", 30}, {"Nominal", "Joao Conceicao"}, {"Valor", 1234567.0}},
                    // 4
                    {{"Codigo", 31}, {"Nominal", "Pedro"}, {"Emissao", QDate(2026, 12, 22)}},
                });
}

// Opens the bar with Ctrl+F from the grid, looking in field, and types text into it.
FindBar *openBar(MaintenanceFrame *window, const QString &field, const QString &text)
{
    auto *grid = control<DataGrid>(window, "DBGrid1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = window->FindBar1;
    // The keys typed below go to whichever widget has the focus, so a bar that did not open would
    // send them elsewhere. The check is a qFatal because QVERIFY returns without a value and
    // cannot stand in a function that returns one.
    if (!bar->isVisible() || QApplication::focusWidget() != bar->FindText)
        qFatal("the find bar did not open with the focus in its text");
    // The field is set after opening, since opening the bar picks the field of the grid's current
    // column.
    bar->FindField->setCurrentText(field);
    bar->FindText->setFocus();
    type(text);
    return bar;
}

} // namespace

// The tests place the cursor Table1 on a known record, open the bar with openBar and search with
// Return, F3, Shift+F3 or the bar's buttons. The outcome is read from the cursor's position,
// counted from 0, and from FindStatus, which stays empty when something was found. A search leaves
// the current record, so a record being edited or inserted has to be settled first, and the last
// two tests check the table for that. Positions can shift when a new record is written or
// abandoned, which is why those tests also compare Codigo.
class TestFindBar : public DataFixture
{
    Q_OBJECT

private slots:
    void findsByShownText_data();
    void findsByShownText();
    void nextAndPreviousGoRound();
    void notFoundSaysSoInTheBar();
    void currentRecordIsFoundLast();
    void fieldIsTheGridsColumnAndEscCloses();
    void editedRecordIsWrittenBeforeTheJump();
    void insertedRecordIsWrittenAndTheRightRecordFound();
};

// The search starts from record 1, so records are looked at in the order 2, 3, 4, 0, 1, and found
// is the first match in that order.
void TestFindBar::findsByShownText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    // Records 0 and 2 both contain 4711; record 2 is reached first.
    QTest::newRow("integer") << "Codigo"
                             << "4711" << 2;
    // Part of a number is enough: 471 matches inside 4711.
    QTest::newRow("integer inside a longer one") << "Codigo"
                                                 << "471" << 2;
    // Record 1 matches as well, but it is the current record and so is looked at last; record 3
    // comes first.
    QTest::newRow("text without accents") << "Nominal"
                                          << "conceicao" << 3;
    QTest::newRow("accents and case ignored") << "Nominal"
                                              << "ÓTICA" << 2;
    QTest::newRow("accented text finds unaccented") << "Nominal"
                                                    << "JOÃO" << 3;
    // Dates are searched as the grid shows them, day first. Records 1 and 4 both fall on 22/12,
    // and record 4 is met first.
    QTest::newRow("day and month of a date") << "Emissao"
                                             << "22/12" << 4;
    QTest::newRow("whole date") << "Emissao"
                                << "05/01/2026" << 2;
    // Record 1 is the only match and also the starting point, so the search has to go all the way
    // round to it.
    QTest::newRow("amount with thousands") << "Valor"
                                           << "1.500" << 1;
    // The thousands separator may be left out: 1500 finds the amount shown with 1.500.
    QTest::newRow("amount as typed") << "Valor"
                                     << "1500" << 1;
    QTest::newRow("amount in millions") << "Valor"
                                        << "1.234.567,00" << 3;
    QTest::newRow("amount with cents") << "Valor"
                                       << "22,50" << 2;
    // Past the last record the search goes on from the very first one.
    QTest::newRow("round to the first record") << "Nominal"
                                               << "souza" << 0;
    // A typed plain space has to match whatever space the shown amount has after its currency
    // sign.
    QTest::newRow("amount as shown, typed with a plain space") << "Valor"
                                                               << "R$ 1.500" << 1;
    QTest::newRow("text with a space where a tab is stored") << "Nominal"
                                                             << "maria souza" << 0;
}

// The search starts after the current record (here the second one) and goes round.
void TestFindBar::findsByShownText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, found);
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QVERIFY(window.Table1->moveTo(1));

    FindBar *bar = openBar(&window, field, text);
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    QCOMPARE(window.Table1->recNo(), found);
    // The grid's current row must follow the cursor, or the user would not see what was found.
    QCOMPARE(control<DataGrid>(&window, "DBGrid1")->currentIndex().row(), found);
    // Where record 1 is the answer, the cursor ends where it began; the empty status is what tells
    // a match from a failed search.
    QCOMPARE(bar->FindStatus->text(), QString());
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

void TestFindBar::nextAndPreviousGoRound()
{
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QVERIFY(window.Table1->moveTo(2));
    FindBar *bar = openBar(&window, "Nominal", "conceição");

    // Records 1 and 3 match. From 2, F3 reaches 3, then passes 4 and 0 to reach 1, then 3 again.
    QList<int> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(bar->FindText, Qt::Key_F3);
        visited << window.Table1->recNo();
    }
    QCOMPARE(visited, QList<int>({3, 1, 3}));

    // Backwards from 3 the search meets 1, then goes by 0 and 4 to 3, then 1 again.
    visited.clear();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(bar->FindText, Qt::Key_F3, Qt::ShiftModifier);
        visited << window.Table1->recNo();
    }
    QCOMPARE(visited, QList<int>({1, 3, 1}));

    // The buttons do the same as the keys, also with the focus back in the grid.
    control<DataGrid>(&window, "DBGrid1")->setFocus();
    QTest::keyClick(control<DataGrid>(&window, "DBGrid1"), Qt::Key_F3);
    QCOMPARE(window.Table1->recNo(), 3);
    QTest::mouseClick(bar->FindPrevious, Qt::LeftButton);
    QCOMPARE(window.Table1->recNo(), 1);
    QTest::mouseClick(bar->FindNext, Qt::LeftButton);
    QCOMPARE(window.Table1->recNo(), 3);
}

// Going round, the search comes back to the record it started from, either way.
void TestFindBar::currentRecordIsFoundLast()
{
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    // Record 4 is the only Pedro, so in both directions the search passes the four others before
    // it returns here, and that counts as found.
    QVERIFY(window.Table1->moveTo(4));
    FindBar *bar = openBar(&window, "Nominal", "PEDRO");
    QTest::keyClick(bar->FindText, Qt::Key_F3);
    QCOMPARE(window.Table1->recNo(), 4);
    QTest::keyClick(bar->FindText, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window.Table1->recNo(), 4);
    QCOMPARE(bar->FindStatus->text(), QString());
}

void TestFindBar::notFoundSaysSoInTheBar()
{
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QVERIFY(window.Table1->moveTo(4));
    FindBar *bar = openBar(&window, "Nominal", "Zacarias");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    // A failed search reports in the bar alone: no box opens and the cursor stays on its record.
    QCOMPARE(bar->FindStatus->text(), QString("não encontrado"));
    QCOMPARE(window.Table1->recNo(), 4);
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());

    // Typing again takes the message away; a text found then moves.
    bar->FindText->clear();
    type("pedro");
    QCOMPARE(bar->FindStatus->text(), QString());
    // The cursor is already on Pedro's record, so it is moved away first; otherwise the last check
    // would hold even if the search did nothing.
    QVERIFY(window.Table1->moveTo(0));
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    QCOMPARE(window.Table1->recNo(), 4);
}

void TestFindBar::fieldIsTheGridsColumnAndEscCloses()
{
    fill("TblChRecebido.DB", {{{"Codigo", 1}, {"Nominal", "Ana"}}});
    TFrmChRecebido window;
    QVERIFY(showActive(&window));
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    // Column 7 of this grid is Nominal, which the bar must then offer as its field.
    grid->setCurrentIndex(grid->model()->index(0, 7));
    grid->setFocus();
    const QStringList bottomRow = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "DBNavigator1"};
    // The geometry before opening serves twice: the controls keep their size while the bar is
    // open, and return to exactly these places when it closes.
    QList<QRect> before;
    for (const QString &name : bottomRow)
        before << control<QWidget>(&window, name.toLatin1())->geometry();
    const QSize size = window.size();

    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = window.FindBar1;
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->FindField->currentText(), QString("Nominal"));
    QCOMPARE(bar->FindField->count(), 9);
    // The bar stands between the notebook and the buttons, which move down to make room.
    const QRect pages = control<QWidget>(&window, "PageControl1")->geometry();
    QVERIFY(bar->geometry().top() > pages.bottom());
    for (int i = 0; i < bottomRow.size(); ++i) {
        const QRect now = control<QWidget>(&window, bottomRow.at(i).toLatin1())->geometry();
        QCOMPARE(now.size(), before.at(i).size());
        QVERIFY2(now.top() > bar->geometry().bottom(), qPrintable(bottomRow.at(i)));
    }
    // The window grows by exactly the height of the bar, so closing the bar can give back the old
    // size.
    QCOMPARE(window.size(), size + QSize(0, bar->height()));

    // Escape closes the bar but not the window, and the focus goes back to the grid it came from.
    QTest::keyClick(bar->FindText, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget(), grid);
    for (int i = 0; i < bottomRow.size(); ++i)
        QCOMPARE(control<QWidget>(&window, bottomRow.at(i).toLatin1())->geometry(), before.at(i));
    QCOMPARE(window.size(), size);
}

void TestFindBar::editedRecordIsWrittenBeforeTheJump()
{
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *nominal = control<DataEdit>(&window, "DBEdit7");
    nominal->setFocus();
    nominal->selectAll();
    type("Maria Alterada");
    // Typing alone puts the record in Edit, before the box is left.
    QCOMPARE(window.Table1->state(), TableCursor::Edit);

    // The typed text is still in the box: the jump to another record writes it.
    FindBar *bar = openBar(&window, "Nominal", "conceição");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    QCOMPARE(window.Table1->recNo(), 1);
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    // The first value in the joined string belongs to record 0, the one edited.
    QCOMPARE(stored(Table, "Nominal").section(',', 0, 0), QString("Maria Alterada"));

    QVERIFY(window.Table1->moveTo(0));
    nominal->setFocus();
    // Nothing is selected this time, so the text is added after "Maria Alterada". The bar is
    // already open, and the focus goes straight from the box to it.
    type(" de Novo");
    bar->FindText->setFocus();
    bar->FindText->selectAll();
    type("4711");
    bar->FindField->setCurrentText("Codigo");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    // Record 0 holds 14711, which also contains 4711, but as the current record it is looked at
    // last; record 2 is found.
    QCOMPARE(window.Table1->recNo(), 2);
    QCOMPARE(stored(Table, "Nominal").section(',', 0, 0), QString("Maria Alterada de Novo"));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFindBar::insertedRecordIsWrittenAndTheRightRecordFound()
{
    fillChecks();
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QVERIFY(window.Table1->moveTo(2));
    click(&window, "BitBtn1");
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    type("99");

    // The new record stands at position 2, before the check 4711; both searches land on the
    // checks themselves, not on a neighbour.
    FindBar *bar = openBar(&window, "Codigo", "4711");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    // Writing the new record pushes 4711 from position 2 to 3. A search that kept the old position
    // would land on 99.
    QCOMPARE(stored(Table, "Codigo"), QString("14711,25,99,4711,30,31"));
    QCOMPARE(window.Table1->recNo(), 3);
    QCOMPARE(window.Table1->value("Codigo").toInt(), 4711);

    // This blank record goes in before 4711. The bar still holds 4711, and going backwards past 99
    // and 25 the first match is 14711.
    click(&window, "BitBtn1");
    QTest::keyClick(bar->FindText, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window.Table1->value("Codigo").toInt(), 14711);
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    // Nothing was typed into the second new record: it was abandoned.
    QCOMPARE(stored(Table, "Codigo"), QString("14711,25,99,4711,30,31"));

    // A new record before the first one: the first record looked at is the one it pushed down.
    click(&window, "BitBtn1");
    QCOMPARE(window.Table1->recNo(), 0);
    bar->FindText->setFocus();
    // While the blank record stands at 0, 14711 is at position 1. Abandoning the blank moves it
    // back to 0, and it must still be the first one looked at; skipping it would lead to 4711 at
    // position 3 instead.
    QTest::keyClick(bar->FindText, Qt::Key_F3);
    QCOMPARE(window.Table1->value("Codigo").toInt(), 14711);
    QCOMPARE(window.Table1->recNo(), 0);
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
