/*
 * Drives the window for issued checks through its two pages, grid and edit, and compares the
 * cursor state, the boxes and the stored table. Much of it follows the amount: leaving its box or
 * saving a changed amount puts the matching words into ValorExtenso, and these are compared letter
 * by letter, double spaces included. Other tests cover refused input, dates, the bank drop-down,
 * deletion, closing with a record unsaved, accessible names and the drawing of a frame. Records
 * are filled in before the window is built, and m_boxes collects the errors and messages shown, so
 * the tests can count them.
 */
#include "AmountPaths.h"
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/LookupComboBox.h"
#include "controls/RecordNavigator.h"
#include "maintenance/UnitCheque.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

using namespace WindowTest;

namespace {

const QString Table = QStringLiteral("TblChEmitido.db");

} // namespace

class TestFrmChEmitido : public DataFixture
{
    Q_OBJECT

private slots:
    void amountChangeWritesItsWords_data();
    void amountChangeWritesItsWords();
    void handEditedWordsStandUntilTheAmountChanges();
    void entersACheckAsTheUserDoes();
    void leavingValorRewritesWordsAndNavigatorWrites();
    void refusedText_data();
    void refusedText();
    void datesTypedWithoutSlashes();
    void amountOutOfRangeEmptiesWords();
    void dropDownOffersBankWrittenElsewhere();
    void unsavedInsertSurvivesClosing();
    void ctrlDeleteAsks();
    void navigatorOnEmptyTable();
    void gravarInBrowseDoesNothing();
    void failedOpenSkipsBankCursor();
    void controlsAreNamedForScreenReaders_data();
    void controlsAreNamedForScreenReaders();
    void printedDataCaptionSitsOnItsFrame();
};

void TestFrmChEmitido::entersACheckAsTheUserDoes()
{
    // Two banks are offered, so typing "Ca" below has to pick "Caixa" by its first letters and not
    // just the only entry.
    fill("TblBanco.DB", {{{"Nome", "Banco do Brasil"}}, {{"Nome", "Caixa"}}});
    TFrmChEmitido window;
    QCOMPARE(window.windowTitle(), QString("Corvala 1.0 Manutenção de Cheques Emitidos"));
    QVERIFY(showActive(&window));
    auto *pages = control<QTabWidget>(&window, "PageControl1");
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet1"));

    click(&window, "BitBtn1");
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    // Unlike the bank window, this one stays on the grid page when a record is started, so the
    // test turns to the edit page itself.
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet1"));

    pages->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // Each pair is the text to type and the control that must have the focus after Tab. The amount
    // goes into DBEdit5 with a decimal comma, "1500,00", and is stored as 1500.
    const QList<QPair<QString, QString>> steps = {
        {"10", "DBLookupComboBox1"}, {"Ca", "DBEdit2"},         {"1234", "DBEdit3"},
        {"56789-0", "DBEdit4"},      {"15/03/2024", "DBEdit5"}, {"1500,00", "DBEdit6"},
    };
    for (const auto &step : steps) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    // Leaving the amount box has already filled in the words, before anything is saved.
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(),
             QString("Um Mil,  e Quinhentos Reais."));
    // The words are left as they are; this Tab only moves on from DBEdit6, so "Fulano de Tal" goes
    // into the next box, the payee.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QList<QPair<QString, QString>> rest = {
        {"Fulano de Tal", "DBEdit8"}, {"20/03/2024", "DBEdit9"}, {"15", "DBEdit10"},
        {"Março", "DBEdit11"},        {"24", "DBEdit12"},        {"Recife", "BitBtn4"},
    };
    for (const auto &step : rest) {
        typeAndTab(step.first);
        QCOMPARE(focusName(), step.second);
    }
    // An empty text means no record at all: everything typed so far is only in the window until
    // the save.
    QCOMPARE(stored(Table, "Codigo"), QString());

    click(&window, "BitBtn3");
    QCOMPARE(window.Table1->state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
    // Dates are typed day first and stored year first: "15/03/2024" becomes "2024-03-15". The bank
    // is stored by its full name although only "Ca" was typed.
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

void TestFrmChEmitido::leavingValorRewritesWordsAndNavigatorWrites()
{
    // The first record's words are wrong on purpose, so a rewrite can be seen even though the
    // amount stays 1500.
    fill(Table, {{{"Codigo", 1}, {"Valor", 1500.0}, {"ValorExtenso", "errado"}},
                 {{"Codigo", 2}, {"Valor", 2.0}, {"ValorExtenso", "Dois Reais."}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit5")->setFocus();
    // Tab with nothing typed: leaving the amount box is enough to rewrite the words and put the
    // record into Edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(window.Table1->state(), TableCursor::Edit);
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(),
             QString("Um Mil,  e Quinhentos Reais."));
    // The table still has the old words, so the next step can show that it is the navigator that
    // writes them.
    QCOMPARE(stored(Table, "ValorExtenso"), QString("errado,Dois Reais."));

    auto *navigator = control<RecordNavigator>(&window, "DBNavigator1");
    QTest::mouseClick(navigator->button(RecordNavigator::Next), Qt::LeftButton);
    // recNo counts from 0, so 1 is the second record. Moving there saved the pending edit of the
    // first without a press of BitBtn3.
    QCOMPARE(window.Table1->recNo(), 1);
    QCOMPARE(stored(Table, "ValorExtenso"), QString("Um Mil,  e Quinhentos Reais.,Dois Reais."));
}

void TestFrmChEmitido::refusedText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // One stray letter after a well-formed amount refuses the whole text; the leading digits are
    // not taken on their own.
    QTest::newRow("amount") << "DBEdit5"
                            << "1.500,00x"
                            << "'1.500,00x' não é um valor válido.";
    QTest::newRow("issue date") << "DBEdit4"
                                << "32/01/2024"
                                << "'32/01/2024' não é uma data válida.";
    QTest::newRow("good-for date") << "DBEdit8"
                                   << "amanhã"
                                   << "'amanhã' não é uma data válida.";
    // Seven digits fit neither the six-digit form (231226) nor the eight-digit one (23122026), so
    // the text is refused rather than guessed at.
    QTest::newRow("date of seven digits") << "DBEdit4"
                                          << "2312202"
                                          << "'2312202' não é uma data válida.";
}

void TestFrmChEmitido::refusedText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    // A good value goes in first, so the test can show that a later refusal does not lose what was
    // already entered.
    typeAndTab("7");
    auto *edit = control<DataEdit>(&window, qPrintable(box));
    edit->setFocus();
    typeAndTab(typed);
    // Exactly one error, quoting the text as typed. The focus then stays on the box and the text
    // stays in it, so the user can correct it.
    QCOMPARE(m_boxes->errors, QStringList{message});
    QCOMPARE(focusName(), box);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(window.Table1->value("Codigo").toInt(), 7);
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(), QString());
    // Gravar does not write the record while the box holds the refused text.
    click(&window, "BitBtn3");
    // Still Insert and nothing stored: the save stops at the refused box instead of writing the
    // record without it.
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(stored(Table, "Codigo"), QString());
}

// Dates typed as six or eight digits, as Brazilians often type them, are the dates they say.
void TestFrmChEmitido::datesTypedWithoutSlashes()
{
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    typeAndTab("7");
    control<DataEdit>(&window, "DBEdit4")->setFocus();
    // Day, month and two-digit year: 231226 is read as 23/12/2026, the same day as the eight
    // digits typed into DBEdit8.
    typeAndTab("231226");
    control<DataEdit>(&window, "DBEdit8")->setFocus();
    typeAndTab("23122026");
    // Once accepted, the box shows the date with slashes and a four-digit year, not the digits
    // typed.
    QCOMPARE(control<DataEdit>(&window, "DBEdit4")->text(), QString("23/12/2026"));
    click(&window, "BitBtn3");
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(stored(Table, "Emissao"), QString("2026-12-23"));
    QCOMPARE(stored(Table, "BomPara"), QString("2026-12-23"));
}

void TestFrmChEmitido::amountOutOfRangeEmptiesWords()
{
    fill(Table, {{{"Codigo", 1}, {"Valor", 3.0}, {"ValorExtenso", "Três Reais."}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *valor = control<DataEdit>(&window, "DBEdit5");
    valor->setFocus();
    // Selecting the old text makes the typing replace it; otherwise the digits could be added to
    // the 3 already there.
    valor->selectAll();
    typeAndTab("1000000");
    // An amount too large for words brings a message, not an error: the value is accepted and only
    // the words are given up.
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(), QString());
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "Valor").toDouble(), 1000000.0);
    // "~" is a field without a value: the old "Três Reais." must not stay beside an amount of
    // 1000000.
    QCOMPARE(stored(Table, "ValorExtenso"), QString("~"));
}

void TestFrmChEmitido::dropDownOffersBankWrittenElsewhere()
{
    fill("TblBanco.DB", {{{"Nome", "Banco Um"}}});
    fill(Table, {{{"Codigo", 1}, {"Banco", "Banco Um"}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    // This second fill adds to the first, so there are now two banks. It comes after the window is
    // open, so the drop-down must read the table again to offer the new one.
    fill("TblBanco.DB", {{{"Nome", "Banco Novo"}}});
    auto *banks = control<LookupComboBox>(&window, "DBLookupComboBox1");
    banks->showPopup();
    QCOMPARE(banks->count(), 2);
    QCOMPARE(banks->itemText(1), QString("Banco Novo"));
    banks->hidePopup();
    banks->setFocus();
    // Down moves from "Banco Um" to "Banco Novo" and must also change the record, or the save
    // below would have nothing to write.
    QTest::keyClick(banks, Qt::Key_Down);
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "Banco"), QString("Banco Novo"));
}

void TestFrmChEmitido::unsavedInsertSurvivesClosing()
{
    fill(Table, {{{"Codigo", 1}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    click(&window, "BitBtn1");
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit1")->setFocus();
    typeAndTab("5");
    // Closing must only hide the window. It lives on the stack and is shown again below, so it
    // must not delete itself, and the record in progress must be neither saved nor cancelled.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(showActive(&window));
    QCOMPARE(window.Table1->state(), TableCursor::Insert);
    QCOMPARE(control<QTabWidget>(&window, "PageControl1")->currentIndex(), 1);
    QCOMPARE(control<DataEdit>(&window, "DBEdit1")->text(), QString("5"));
    QCOMPARE(stored(Table, "Codigo"), QString("1"));
    click(&window, "BitBtn3");
    // The new record is stored ahead of the one that was current when it was begun, so 5 comes
    // before 1.
    QCOMPARE(stored(Table, "Codigo"), QString("5,1"));
}

void TestFrmChEmitido::ctrlDeleteAsks()
{
    fill(Table, {{{"Codigo", 1}}, {{"Codigo", 2}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    QStringList asked;
    // Answers yes and keeps each question, so the test can compare the wording and see later that
    // no second one came.
    Application::instance()->setQuestionHandler([&asked](const QString &text) {
        asked << text;
        return true;
    });
    auto *grid = control<DataGrid>(&window, "DBGrid1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, QStringList{"Delete record?"});
    QCOMPARE(stored(Table, "Codigo"), QString("2"));
    // "&Excluir" does nothing in this window.
    click(&window, "BitBtn2");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(stored(Table, "Codigo"), QString("2"));
}

void TestFrmChEmitido::navigatorOnEmptyTable()
{
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    auto *navigator = control<RecordNavigator>(&window, "DBNavigator1");
    // The loop goes by the numeric values of the enum, so it relies on the buttons from First to
    // Last being numbered without gaps.
    for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i)
        QVERIFY(!navigator->button(RecordNavigator::Button(i))->isEnabled());
    QCOMPARE(control<QAbstractItemView>(&window, "DBGrid1")->model()->rowCount(), 0);
}

void TestFrmChEmitido::gravarInBrowseDoesNothing()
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
    // Deleting the one record through the cursor gives an empty table without setting up another
    // data directory.
    empty.Table1->remove();
    click(&empty, "BitBtn3");
    QCOMPARE(empty.Table1->state(), TableCursor::Browse);
    // Empty text, not "~": no blank record was written, whereas the bank window writes one in the
    // same situation.
    QCOMPARE(stored(Table, "Codigo"), QString());
}

void TestFrmChEmitido::failedOpenSkipsBankCursor()
{
    // Replaces the fixture's data directory before the window is built, since the window opens its
    // tables while it is being constructed.
    m_dir = std::make_unique<TestDataDir>(false);
    TFrmChEmitido window;
    // One error, naming the checks table: after that failure the bank cursor is not tried, so the
    // user does not get a second box.
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().contains("TblChEmitido"), qPrintable(m_boxes->errors.first()));
    QVERIFY(!window.Table1->isActive());
    QVERIFY(!window.Table2->isActive());
}

void TestFrmChEmitido::controlsAreNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("spoken");

    // A box is labelled by the label above it; a drop-down's name is the entry it shows.
    QTest::addColumn<bool>("named");

    QTest::newRow("DBEdit1") << "DBEdit1"
                             << "Código" << true;
    QTest::newRow("DBLookupComboBox1") << "DBLookupComboBox1"
                                       << "Banco" << false;
    QTest::newRow("DBEdit2") << "DBEdit2"
                             << "Agênica" << true;
    QTest::newRow("DBEdit6") << "DBEdit6"
                             << "Valor por Extenso" << true;
    QTest::newRow("DBEdit9 no quadro") << "DBEdit9"
                                       << "Dia" << true;
    QTest::newRow("DBEdit12 no quadro") << "DBEdit12"
                                        << "Cidade" << true;
    // "primeiro" and "último" are not object names; the test maps them to the navigator's First
    // and Last buttons.
    QTest::newRow("navegador, primeiro") << "primeiro"
                                         << "First record" << true;
    QTest::newRow("navegador, último") << "último"
                                       << "Last record" << true;
}

// Each box is labelled by its label, each glyph-only navigator button named by its hint.
void TestFrmChEmitido::controlsAreNamedForScreenReaders()
{
    // This local variable hides the helper of the same name, which is why the calls below are
    // written WindowTest::control.
    QFETCH(QString, control);
    QFETCH(QString, spoken);
    QFETCH(bool, named);
    // The record's bank is also in the bank table, so the drop-down has an entry to show.
    fill("TblBanco.DB", {{{"Nome", "Caixa"}}});
    fill(Table, {{{"Banco", "Caixa"}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    auto *navigator = WindowTest::control<RecordNavigator>(&window, "DBNavigator1");
    QWidget *widget = control == "primeiro" ? navigator->button(RecordNavigator::First)
                      : control == "último"
                          ? navigator->button(RecordNavigator::Last)
                          : WindowTest::control<QWidget>(&window, qPrintable(control));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    if (named)
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
    // The navigator buttons have no label beside them, so their name is all there is to check.
    if (qobject_cast<QToolButton *>(widget))
        return;
    // Inside the frame, its caption labels the box too.
    QStringList labels;
    for (const auto &relation : accessible->relations(QAccessible::Label))
        labels << relation.first->text(QAccessible::Name);
    // A box inside the frame can have two labels, its own and the frame's caption, so the test
    // looks for the expected one among them.
    QVERIFY2(labels.contains(spoken), qPrintable(labels.join(", ")));
}

// The caption of "Dados a serem impressos" is drawn across the top line of the frame, and the
// labels inside lie wholly below that line.
void TestFrmChEmitido::printedDataCaptionSitsOnItsFrame()
{
    TFrmChEmitido window;
    auto *box = WindowTest::control<QGroupBox>(&window, "GroupBox1");
    // The frame is on the second page, so that page must be in front and the window shown before
    // the picture is taken.
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QVERIFY(showActive(&window));
    // Positions in the picture are compared with widget coordinates below, which agree when one
    // widget unit is one pixel.
    const QImage image = box->grab().toImage();
    // Right of the caption and of the boxes inside, the frame is all there is.
    const int clear = box->width() - 20;
    // Sampled halfway down, away from the top and bottom lines, as the colour that the frame's
    // line has to differ from.
    const QColor background = image.pixelColor(clear, box->height() / 2);

    // The frame's top line.
    int frameTop = -1;
    // Goes down a single column and stops at the first pixel that is not background; -1 means that
    // the upper half had no line.
    for (int y = 0; y < box->height() / 2 && frameTop < 0; ++y) {
        if (image.pixelColor(clear, y) != background)
            frameTop = y;
    }
    QVERIFY(frameTop >= 0);
    // y() is relative to the label's parent, so the comparison relies on the labels lying directly
    // in the group box.
    for (const char *name : {"Label10", "Label11", "Label12"})
        QVERIFY2(WindowTest::control<QLabel>(&window, name)->y() > frameTop + 1, name);

    // The caption's letters reach above and below that line.
    const int captionWidth = box->fontMetrics().horizontalAdvance(box->title());
    // One dark pixel on each side is enough; lightness runs from 0 to 255 and below 100 counts as
    // lettering. The rows next to the line are left out so that the frame is not taken for a
    // letter: with frameTop at 8 the rows are 0 to 7 and 10 to 15.
    bool above = false;
    bool below = false;
    for (int x = 0; x < captionWidth; ++x) {
        for (int y = 0; y < frameTop; ++y)
            above = above || image.pixelColor(x, y).lightness() < 100;
        for (int y = frameTop + 2; y < frameTop + 8; ++y)
            below = below || image.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY(above);
    QVERIFY(below);
}

void TestFrmChEmitido::amountChangeWritesItsWords_data()
{
    // The rows must supply the columns fetched below: path, typed, words and messages.
    AmountPaths::addRows();
}

// However the amount is changed, the record is written with the words of the new amount.
void TestFrmChEmitido::amountChangeWritesItsWords()
{
    QFETCH(AmountPaths::Path, path);
    QFETCH(QString, typed);
    QFETCH(QString, words);
    QFETCH(int, messages);
    // The second record is never edited; its words are there to show that only the first record is
    // rewritten.
    fill(Table, {{{"Codigo", 1}, {"Valor", 100.0}, {"ValorExtenso", "Cem Reais."}},
                 {{"Codigo", 2}, {"Valor", 2.0}, {"ValorExtenso", "Dois Reais."}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    AmountPaths::changeAmount(&window, path, typed);
    // A button's mnemonic clicks it a moment after the key.
    QTRY_COMPARE(window.Table1->state(), TableCursor::Browse);
    QCOMPARE(stored(Table, "Valor").section(QLatin1Char(','), 0, 0).toDouble(), typed.toDouble());
    QCOMPARE(stored(Table, "ValorExtenso"), words + ",Dois Reais.");
    QCOMPARE(m_boxes->messages.size(), messages);
    QVERIFY(m_boxes->errors.isEmpty());
}

// Words typed by hand are kept while the amount stays, and give way when it changes.
void TestFrmChEmitido::handEditedWordsStandUntilTheAmountChanges()
{
    // No words are given for either record, yet the checks below expect "Dois Reais." for the
    // second, whose amount is 2.
    fill(Table, {{{"Codigo", 1}, {"Valor", 100.0}}, {{"Codigo", 2}, {"Valor", 2.0}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *words = control<DataEdit>(&window, "DBEdit6");
    words->setFocus();
    words->selectAll();
    type("Cem Reais redondos.");
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "ValorExtenso"), QString("Cem Reais redondos.,Dois Reais."));

    auto *nominal = control<DataEdit>(&window, "DBEdit7");
    nominal->setFocus();
    // Saves a change to another field, which must not bring the words back to those of the amount.
    type("Fulano");
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "ValorExtenso"), QString("Cem Reais redondos.,Dois Reais."));

    auto *valor = control<DataEdit>(&window, "DBEdit5");
    valor->setFocus();
    valor->selectAll();
    // The save follows the typing with no Tab between, so the new words must be in place by the
    // time the record is written: 100,5 is 100 reais and 50 centavos.
    type("100,5");
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "ValorExtenso"),
             QString("cem Reais, e Cinquenta Centavos.,Dois Reais."));
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

QTEST_MAIN(TestFrmChEmitido)
#include "tst_frmchemitido.moc"
