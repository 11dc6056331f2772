// Entering issued checks as the user does: the boxes in their order, refused texts, dates,
// the bank drop-down, closing with a record half entered, deleting, and an empty or missing table.
#include "ChEmitidoTable.h"
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/LookupComboBox.h"
#include "controls/RecordNavigator.h"
#include "maintenance/UnitCheque.h"

#include <QToolButton>

using namespace WindowTest;
using ChEmitidoTable::Table;

// The tests drive a real TFrmChEmitido with keys and clicks, then check the state of its cursor
// Table1, the boxes recorded in m_boxes, and the table itself as stored reads it back, with a
// field's values joined by commas in record order. Tables the window needs at opening are filled
// before it is made, since its constructor opens them. A new check reaches the table when Gravar,
// BitBtn3, is clicked; until then the table must not show it.
class TestChEmitidoEntry : public DataFixture
{
    Q_OBJECT

private slots:
    void entersACheckAsTheUserDoes();
    void refusedText_data();
    void refusedText();
    void datesTypedWithoutSlashes();
    void dropDownOffersBankWrittenElsewhere();
    void unsavedInsertSurvivesClosing();
    void ctrlDeleteAsks();
    void navigatorOnEmptyTable();
    void gravarInBrowseDoesNothing();
    void failedOpenSkipsBankCursor();
};

void TestChEmitidoEntry::entersACheckAsTheUserDoes()
{
    fill("TblBanco.DB", {{{"Nome", "Banco do Brasil"}}, {{"Nome", "Caixa"}}});
    TFrmChEmitido window;
    QCOMPARE(window.windowTitle(), QString("Corvala 1.0 Manutenção de Cheques Emitidos"));
    QVERIFY(showActive(&window));
    auto *pages = control<QTabWidget>(&window, "PageControl1");
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet1"));

    // BitBtn1 starts the new record but leaves the grid's page in front, so the test turns to the
    // page of boxes itself.
    click(&window, "BitBtn1");
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet1"));

    pages->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // Each pair is the text typed into the focused control and the control that Tab must reach
    // next, so the list checks the tab order too. "Ca" is enough for the drop-down to settle on
    // Caixa, the value found in Banco at the end.
    const QList<QPair<QString, QString>> steps = {
        {"10", "DBLookupComboBox1"}, {"Ca", "DBEdit2"},         {"1234", "DBEdit3"},
        {"56789-0", "DBEdit4"},      {"15/03/2024", "DBEdit5"}, {"1500,00", "DBEdit6"},
    };
    for (const auto &step : steps) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    // Leaving DBEdit5 fills in the words while the record is still unsaved. The comparison is
    // exact, doubled space included.
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(),
             QString("Um Mil,  e Quinhentos Reais."));
    // DBEdit6 already holds its words, so it is passed with Tab alone; typing there would alter
    // them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QList<QPair<QString, QString>> rest = {
        {"Fulano de Tal", "DBEdit8"}, {"20/03/2024", "DBEdit9"}, {"15", "DBEdit10"},
        {"Março", "DBEdit11"},        {"24", "DBEdit12"},        {"Recife", "BitBtn4"},
    };
    for (const auto &step : rest) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    // Going through the boxes has put values in the record but nothing in the table.
    QCOMPARE(stored(Table, "Codigo"), QString());

    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
    // Values come back in their stored form, not as typed: 15/03/2024 reads as 2024-03-15 and
    // 1500,00 as 1500.
    const QList<QPair<QString, QString>> expected = {
        {"Codigo", "10"},
        {"Banco", "Caixa"},
        {"Agencia", "1234"},
        {"Conta", "56789-0"},
        {"Emissao", "2024-03-15"},
        {"Valor", "1500"},
        {"ValorExtenso", "Um Mil,  e Quinhentos Reais."},
        {"Nominal", "Fulano de Tal"},
        {"BomPara", "2024-03-20"},
        {"Dia", "15"},
        {"Mes", "Março"},
        {"Ano", "24"},
        {"Cidade", "Recife"},
    };
    for (const auto &field : expected)
        QCOMPARE(stored(Table, field.first), field.second);
    QCOMPARE(control<QAbstractItemView>(&window, "DBGrid1")->model()->rowCount(), 1);
}

void TestChEmitidoEntry::refusedText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("amount") << "DBEdit5"
                            << "1.500,00x"
                            << "'1.500,00x' não é um valor válido.";
    QTest::newRow("issue date") << "DBEdit4"
                                << "32/01/2024"
                                << "'32/01/2024' não é uma data válida.";
    QTest::newRow("good-for date") << "DBEdit8"
                                   << "amanhã"
                                   << "'amanhã' não é uma data válida.";
    // Six and eight digits are read as dates, as datesTypedWithoutSlashes shows; seven fit neither
    // form, so the text is refused.
    QTest::newRow("date of seven digits") << "DBEdit4"
                                          << "2312202"
                                          << "'2312202' não é uma data válida.";
}

// A refusal must leave things as they were: the focus in the box, the text as typed, the record
// still being inserted.
void TestChEmitidoEntry::refusedText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // An accepted value goes in first, so that the check of Codigo below can show that a refusal
    // does not undo the rest of the record.
    typeAndTab("7");
    auto *edit = control<DataEdit>(&window, qPrintable(box));
    edit->setFocus();
    typeAndTab(typed);
    QCOMPARE(m_boxes->errors, QStringList{message});
    QCOMPARE(focusName(), box);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(window.Table1->value("Codigo").toInt(), 7);
    // A refused amount sets no words; in the date rows no amount was entered at all.
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(), QString());
    // Gravar does not write the record while the box holds the refused text.
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(stored(Table, "Codigo"), QString());
}

// Dates typed as six or eight digits, as Brazilians often type them, are the dates they say.
void TestChEmitidoEntry::datesTypedWithoutSlashes()
{
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    typeAndTab("7");
    control<DataEdit>(&window, "DBEdit4")->setFocus();
    // Day, month, then a year of two digits: 231226 splits into 23, 12 and 26 and becomes
    // 23/12/2026.
    typeAndTab("231226");
    control<DataEdit>(&window, "DBEdit8")->setFocus();
    // The same day with its year in full, so both fields must store the same date.
    typeAndTab("23122026");
    QCOMPARE(control<DataEdit>(&window, "DBEdit4")->text(), QString("23/12/2026"));
    click(&window, "BitBtn3");
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(stored(Table, "Emissao"), QString("2026-12-23"));
    QCOMPARE(stored(Table, "BomPara"), QString("2026-12-23"));
}

void TestChEmitidoEntry::dropDownOffersBankWrittenElsewhere()
{
    fill("TblBanco.DB", {{{"Nome", "Banco Um"}}});
    fill(Table, {{{"Codigo", 1}, {"Banco", "Banco Um"}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    // The bank is written while the window is already open, so the drop-down can offer it only by
    // reading the table again.
    fill("TblBanco.DB", {{{"Nome", "Banco Novo"}}});
    auto *banks = control<LookupComboBox>(&window, "DBLookupComboBox1");
    banks->showPopup();
    QCOMPARE(banks->count(), 2);
    QCOMPARE(banks->itemText(1), QString("Banco Novo"));
    banks->hidePopup();
    banks->setFocus();
    // One step down goes from Banco Um, the record's bank, to Banco Novo, and Gravar then writes
    // the change.
    QTest::keyClick(banks, Qt::Key_Down);
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "Banco"), QString("Banco Novo"));
}

void TestChEmitidoEntry::unsavedInsertSurvivesClosing()
{
    fill(Table, {{{"Codigo", 1}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    typeAndTab("5");
    // Closing hides the window and neither writes nor drops the new record, so the same object can
    // be shown again with its page, text and Insert state intact.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(showActive(&window));
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(control<QTabWidget>(&window, "PageControl1")->currentIndex(), 1);
    QCOMPARE(control<DataEdit>(&window, "DBEdit1")->text(), QString("5"));
    QCOMPARE(stored(Table, "Codigo"), QString("1"));
    click(&window, "BitBtn3");
    // The new record went in before the current one, so 5 comes ahead of 1.
    QCOMPARE(stored(Table, "Codigo"), QString("5,1"));
}

void TestChEmitidoEntry::ctrlDeleteAsks()
{
    fill(Table, {{{"Codigo", 1}}, {{"Codigo", 2}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QStringList asked;
    // The handler answers yes in place of a user and keeps the text of each question, so that the
    // questions can be counted.
    Application::instance()->setQuestionHandler([&asked](const QString &text) {
        asked << text;
        return true;
    });
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, QStringList{"Delete record?"});
    // The window opens on the first record, so that is the one deleted.
    QCOMPARE(stored(Table, "Codigo"), QString("2"));
    // "&Excluir" does nothing in this window.
    click(&window, "BitBtn2");
    // The count is still one: the button does not even ask.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(stored(Table, "Codigo"), QString("2"));
}

void TestChEmitidoEntry::navigatorOnEmptyTable()
{
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    auto *navigator = control<RecordNavigator>(&window, "DBNavigator1");
    // Counting from First to Last relies on the enum giving the navigation buttons consecutive
    // values. With no record there is nowhere to go, so none of them may be enabled.
    for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i)
        QVERIFY(!navigator->button(RecordNavigator::Button(i))->isEnabled());
    QCOMPARE(control<QAbstractItemView>(&window, "DBGrid1")->model()->rowCount(), 0);
}

void TestChEmitidoEntry::gravarInBrowseDoesNothing()
{
    fill(Table, {{{"Codigo", 1}, {"Valor", 2.0}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QCOMPARE(stored(Table, "Codigo"), QString("1"));
    QVERIFY(m_boxes->errors.isEmpty());
    // On an empty table too: no record is started.
    TFrmChEmitido empty;
    empty.Table1->remove();
    click(&empty, "BitBtn3");
    QCOMPARE(empty.Table1->state(), TableCursor::Browse);
    // An empty string means no record at all; an emptied field of an existing record would read as
    // "~".
    QCOMPARE(stored(Table, "Codigo"), QString());
}

void TestChEmitidoEntry::failedOpenSkipsBankCursor()
{
    // The data directory has to be replaced before the window is made, because the constructor
    // already opens the tables.
    m_dir = std::make_unique<TestDataDir>(false);
    TFrmChEmitido window;
    // Exactly one error is allowed: once the checks' table fails to open, Table2 is not tried and
    // stays inactive.
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().contains("TblChEmitido"), qPrintable(m_boxes->errors.first()));
    QVERIFY(!window.Table1->isActive());
    QVERIFY(!window.Table2->isActive());
}

QTEST_MAIN(TestChEmitidoEntry)
#include "tst_chemitidoentry.moc"
