/*
 * Drives the data-bound controls with simulated keys, clicks and pastes, and checks what they
 * show, what the cursor holds and what reaches the table. A test usually fills tables first, then
 * binds controls to a TableCursor through a DataSource, opens the cursor and acts. Typed text
 * passes through three stages: the control, the cursor's current record when the control is left,
 * and the table when the record is posted. A comparison with stored() looks at the last stage,
 * since it reads through another cursor. Error messages are collected in m_boxes->errors, which
 * the tests compare as a whole, so it has to start empty for each test row.
 */
#include "DamagedTable.h"
#include "DataFixture.h"
#include "TableContents.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "controls/DataGridModel.h"
#include "controls/DataMemo.h"
#include "controls/DataSource.h"
#include "controls/LookupComboBox.h"
#include "controls/RecordNavigator.h"
#include "storage/TableCursor.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Writes checks whose Codigo is 1, 2, ... and whose Banco is the given names.
void fillChecks(const QStringList &banks)
{
    // Codigo runs one ahead of the zero-based record number: the record with recNo 0 has Codigo 1.
    // Records are appended, so calling this on a filled table adds to it and starts again at
    // Codigo 1.
    QList<QList<QPair<QString, QVariant>>> records;
    for (int i = 0; i < banks.size(); ++i)
        records.append({{"Codigo", i + 1}, {"Banco", banks.at(i)}});
    TableContents::fill("TblChEmitido.db", records);
}

void fillBanks(const QStringList &names)
{
    // Adds to the records already in the table instead of replacing them; lookupReadsListAfresh
    // relies on this when it calls it a second time.
    TableContents::fill("TblBanco.DB", "Nome", names);
}

// One field of every check, in table order, as a fresh cursor reads it; "~" is the empty value.
QString stored(const QString &field)
{
    // The fresh cursor sees only posted records. A value still pending in a test's own cursor does
    // not appear here, which is how the tests tell "written to the record" from "written to the
    // table".
    return TableContents::stored("TblChEmitido.db", field);
}

// A window with the controls bound to the issued-check table, and a button to move the focus to.
struct Window
{
    // Binds and shows everything while the table is still closed, so the controls get their first
    // data from the cursor's opening.
    Window()
    {
        banco.setObjectName("banco");
        // The order in which the controls are parented is also their Tab order: the four boxes,
        // then the grid, the navigator and the button. gridTabLeavesFromRowEdges expects valor
        // just before the grid and the navigator just after it.
        for (DataEdit *edit : {&codigo, &banco, &emissao, &valor}) {
            edit->setParent(&widget);
            edit->setDataSource(&source);
        }
        codigo.setDataField("Codigo");
        banco.setDataField("Banco");
        emissao.setDataField("Emissao");
        valor.setDataField("Valor");
        grid.setParent(&widget);
        // Fixes the column numbers used throughout the tests: 0 is Codigo, 1 is Banco, 2 is Valor.
        // Only Codigo is given a width.
        grid.setColumns({{"Codigo", 40}, {"Banco"}, {"Valor"}});
        grid.setDataSource(&source);
        navigator.setParent(&widget);
        navigator.setDataSource(&source);
        other.setParent(&widget);
        widget.resize(600, 400);
        // The grid fills the lower 300 of the window's 400 pixels, which leaves room for the few
        // rows that tests click by position.
        grid.setGeometry(0, 100, 600, 300);
        widget.show();
        // Keyboard focus is given only inside an active window, and the tests depend on focus
        // moving from one control to another.
        QApplication::setActiveWindow(&widget);
    }
    // Tests call this before touching a control. It waits until the window is really active, as
    // setFocus would otherwise give no focus yet; if the table does not open, it returns false
    // without waiting.
    bool open() { return table.open() && QTest::qWaitForWindowActive(&widget); }
    QToolButton *button(RecordNavigator::Button which) { return navigator.button(which); }

    // Members are destroyed in reverse order, and this order matters. The controls go before
    // widget, their parent, which would otherwise delete members it does not own; the source and
    // the cursor go last, after the controls bound to them.
    TableCursor table{"TblChEmitido.db"};
    DataSource source{&table};
    QWidget widget;
    DataEdit codigo, banco, emissao, valor;
    DataGrid grid;
    RecordNavigator navigator;
    QPushButton other{"other"};
};

// Types into a box that has the focus and then moves the focus on with Tab.
void typeAndTab(QWidget *box, const QString &text)
{
    box->setFocus();
    QTest::keyClicks(box, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

} // namespace

// Each private slot is a test that Qt Test runs by itself, in the order of declaration. A slot
// ending in _data is not a test: it supplies the rows for the slot of the same name, which then
// runs once per row.
class TestDataControls : public DataFixture
{
    Q_OBJECT

private slots:
    void editFollowsCurrentRecord();
    void typingEditsAndLeavingWrites();
    void textFieldTakesAtMostItsSize_data();
    void textFieldTakesAtMostItsSize();
    void longTextShowsItsBeginning();
    void amountShownAsCurrencyTypedAsNumber();
    void refusedText_data();
    void refusedText();
    void pendingTextIsWrittenBeforeMove();
    void refusedPendingTextStopsMove();
    void typingIntoEmptyTableStartsRecord();
    void memoWritesOnLeaving_data();
    void memoWritesOnLeaving();
    void navigatorButtons();
    void gridShowsRecordsAndCurrent();
    void gridClickMakesRowCurrent();
    void gridInsertKeyAndMovingBelowLastRow();
    void gridFirstShownShowsTheCurrentRecord();
    void gridAbandonsUntouchedNewRecordOnLeaving();
    void gridKeepsTypedNewRecordOnLeaving();
    void gridDeleteAsks_data();
    void gridDeleteAsks();
    void gridEditsInPlace();
    void gridEditorOpensOnTheTypedText();
    void gridRefusesBadCellText();
    void gridShowsDamagedRecordOnce();
    void errorsOfOneActionComeAfterItInOneBox();
    void gridRefusedCellKeepsCurrentRecord_data();
    void gridRefusedCellKeepsCurrentRecord();
    void gridTabLeavesFromRowEdges_data();
    void gridTabLeavesFromRowEdges();
    void gridModelPassesModelTester();
    void lookupListsAndChooses();
    void lookupKeepsUnknownValue();
    void lookupReadsListAfresh();
    void lookupReadsWhenShownOrOpened();
    void lookupSearchesByTypedBeginning();
};

// Moves only the cursor and never touches the boxes, so each new text must have come through the
// data source.
void TestDataControls::editFollowsCurrentRecord()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    QCOMPARE(w.banco.text(), QString("A"));
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.text(), QString("B"));
    QCOMPARE(w.codigo.text(), QString("2"));
    // Closing must empty the boxes, so that no value of a record that is no longer available stays
    // on screen.
    w.table.close();
    QCOMPARE(w.banco.text(), QString());
}

// Follows one text through its stages: typing changes only the cursor's state, leaving the box
// changes the record in the cursor, and post changes the table.
void TestDataControls::typingEditsAndLeavingWrites()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    // Puts the text cursor after the "A", so that the typed letters give "Axy" wherever focusing
    // the box had placed it.
    QTest::keyClick(&w.banco, Qt::Key_End);
    QTest::keyClicks(&w.banco, "xy");
    QCOMPARE(w.table.state(), TableCursor::Edit);
    // The field is written only when the box is left.
    QCOMPARE(w.table.value("Banco").toString(), QString("A"));
    w.other.setFocus();
    QCOMPARE(w.table.value("Banco").toString(), QString("Axy"));
    // Leaving the box wrote to the cursor's record only; another cursor still reads the old name
    // until post.
    QCOMPARE(stored("Banco"), QString("A"));
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Axy"));
    QVERIFY(m_boxes->errors.isEmpty());
}

// Crosses both places of input with both ways of input, as a limit on key presses alone would not
// show that a paste is cut too.
void TestDataControls::textFieldTakesAtMostItsSize_data()
{
    QTest::addColumn<bool>("inGrid");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("caixa, digitado") << false << false;
    QTest::newRow("caixa, colado") << false << true;
    QTest::newRow("grade, digitado") << true << false;
    QTest::newRow("grade, colado") << true << true;
}

// Typing stops at the field's size and a paste is cut to what fits, in an edit box and in the
// grid's cell editor alike, so what the user sees is what is stored.
void TestDataControls::textFieldTakesAtMostItsSize()
{
    QFETCH(bool, inGrid);
    QFETCH(bool, pasted);
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    QWidget *box = &w.banco;
    if (inGrid) {
        w.grid.setFocus();
        // Column 1 is Banco, the same field that the edit box in the other branch is bound to.
        w.grid.setCurrentIndex(w.grid.model()->index(0, 1));
        QTest::keyClick(&w.grid, Qt::Key_F2);
        box = QApplication::focusWidget();
        // isAncestorOf also returns true for the widget itself, so the first half of the condition
        // is what proves that F2 opened an editor.
        QVERIFY(box != &w.grid && w.grid.isAncestorOf(box));
    } else {
        QCOMPARE(w.banco.maxLength(), 100);
        w.banco.setFocus();
    }
    auto *line = qobject_cast<QLineEdit *>(box);
    QVERIFY(line);
    // The field already holds "A"; with it selected, the new text replaces it and the whole size
    // is available.
    line->selectAll();
    // 95 letters and 10 digits make 105 characters, 5 too many. The text that fits therefore ends
    // in "01234", and since the digits differ, a cut at a wrong place would show.
    const QString typed = QString(95, QChar('x')) + QStringLiteral("0123456789");
    if (pasted) {
        QApplication::clipboard()->setText(typed);
        QTest::keySequence(line, QKeySequence::Paste);
    } else {
        QTest::keyClicks(line, typed);
    }
    const QString fits = typed.left(100);
    QCOMPARE(line->text(), fits);
    QTest::keyClick(line, Qt::Key_Tab);
    // The grid writes its cell only after events queued by the editor have run, so the value is
    // awaited; for the edit box it is there at once.
    QTRY_COMPARE(w.table.value("Banco").toString(), fits);
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), fits);
}

// A text too long for its box is shown from its beginning whenever the user is not in the box:
// as the record is shown and after the user typed at its end and left.
void TestDataControls::longTextShowsItsBeginning()
{
    const QString name = "Banco Cooperativo de Crédito dos Produtores Rurais e Empresários do "
                         "Vale do Rio Grande do Sul";
    fillChecks({"A", name});
    Window w;
    // Makes the box far too narrow for the name, so that the text cursor's position decides which
    // part is visible.
    w.banco.resize(120, w.banco.height());
    QVERIFY(w.open());
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.text(), name);
    // Position 0 stands for "shown from its beginning": a line edit scrolls to keep its text
    // cursor in view.
    QCOMPARE(w.banco.cursorPosition(), 0);
    w.banco.setFocus();
    QTest::keyClick(&w.banco, Qt::Key_End);
    QTest::keyClicks(&w.banco, " Ltda");
    // " Ltda" has five characters, so the text cursor stands at the very end while the user is
    // typing.
    QCOMPARE(w.banco.cursorPosition(), name.size() + 5);
    w.other.setFocus();
    QCOMPARE(w.table.value("Banco").toString(), name + " Ltda");
    QCOMPARE(w.banco.cursorPosition(), 0);
    // Going to the other record and back loads the longer name afresh, which must again leave the
    // text cursor at the beginning.
    QVERIFY(w.table.prior());
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.cursorPosition(), 0);
}

// One amount takes three forms: "1500,5" as typed, 1500.5 in the record, and currency text once
// the box is left. On return the box offers a plain number again, with two decimals and no symbol
// or thousands separator, which can be edited and read back.
void TestDataControls::amountShownAsCurrencyTypedAsNumber()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.valor.setFocus();
    QTest::keyClicks(&w.valor, "1500,5");
    w.other.setFocus();
    QCOMPARE(w.table.value("Valor").toDouble(), 1500.5);
    QCOMPARE(w.valor.text(), QLocale().toCurrencyString(1500.5));
    // The comparison before this one follows whatever the default locale is; this one pins the
    // Brazilian separators.
    QVERIFY(w.valor.text().contains("1.500,50"));
    w.valor.setFocus();
    QCOMPARE(w.valor.text(), QString("1500,50"));
}

// The rows cover the three kinds of parsed field: amount, date and integer. Each message quotes
// the text exactly as it was typed.
void TestDataControls::refusedText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters as amount") << "valor"
                                       << "12a"
                                       << "'12a' não é um valor válido.";
    QTest::newRow("two separators") << "valor"
                                    << "1,2,3"
                                    << "'1,2,3' não é um valor válido.";
    QTest::newRow("no such day") << "emissao"
                                 << "31/02/2024"
                                 << "'31/02/2024' não é uma data válida.";
    QTest::newRow("not a date") << "emissao"
                                << "ontem"
                                << "'ontem' não é uma data válida.";
    QTest::newRow("not an integer") << "codigo"
                                    << "1,5"
                                    << "'1,5' não é um número inteiro válido.";
}

// A refused text has to leave everything as it was for correction: focus and text stay in the box,
// the record stays in edit, and neither the record nor the table takes a value.
void TestDataControls::refusedText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    // Any name other than "valor" and "emissao" falls through to codigo, so a row for a further
    // box needs a case here and in the two choices below.
    DataEdit *edit = box == "valor" ? &w.valor : box == "emissao" ? &w.emissao : &w.codigo;
    edit->setFocus();
    // codigo already shows "1"; without the selection the typed text would be added to it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Moving the focus is what makes the box try to write; the refusal then has to bring the focus
    // back, as checked below.
    w.other.setFocus();
    QCOMPARE(m_boxes->errors, QStringList{message});
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), typed);
    // The first key already put the record into edit, but isModified stays false because no field
    // value was set.
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QVERIFY(!w.table.isModified());
    // fillChecks sets Codigo, so the table still holds 1 there; Valor and Emissao were never set
    // and read back as "~".
    QCOMPARE(stored(box == "valor"     ? "Valor"
                    : box == "emissao" ? "Emissao"
                                       : "Codigo"),
             box == "codigo" ? QString("1") : QString("~"));
    // Corrected, the text is taken.
    edit->selectAll();
    // "7" is valid both as an amount and as an integer, so only the date needs a text of its own.
    QTest::keyClicks(edit, box == "emissao" ? "01/02/2024" : "7");
    w.other.setFocus();
    // The count is still 1, so the corrected text raised no further message.
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY(w.table.isModified());
}

// One click on Next has to do three things in order: write the box's text to the record, post the
// record, and move. In another order the text would be lost or land in the second record.
void TestDataControls::pendingTextIsWrittenBeforeMove()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    w.banco.selectAll();
    QTest::keyClicks(&w.banco, "Novo");
    // The navigator's buttons take no focus: the box still holds the typed text.
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QVERIFY(w.banco.hasFocus());
    // recNo counts from 0, so 1 is the second record.
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.banco.text(), QString("B"));
    // The test never calls post; the navigator's move alone stored the name.
    QCOMPARE(stored("Banco"), QString("Novo,B"));
}

// A refused text must stop the whole move, since showing the next record would overwrite what the
// user still has to correct.
void TestDataControls::refusedPendingTextStopsMove()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.emissao.setFocus();
    QTest::keyClicks(&w.emissao, "99/99/99");
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(m_boxes->errors, QStringList{"'99/99/99' não é uma data válida."});
    QCOMPARE(w.table.recNo(), 0);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QCOMPARE(w.emissao.text(), QString("99/99/99"));
    // Posting fails as well while the box holds refused text, so the record cannot be stored
    // without the date the user sees on screen.
    QVERIFY(!w.table.post());
    QCOMPARE(stored("Emissao"), QString("~,~"));
}

// With no record to edit, the first key has to start one.
void TestDataControls::typingIntoEmptyTableStartsRecord()
{
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    QTest::keyClicks(&w.banco, "Primeiro");
    QCOMPARE(w.table.state(), TableCursor::Insert);
    // The whole word is there, so starting the record, which makes the boxes show an empty one,
    // did not swallow the first letter.
    QCOMPARE(w.banco.text(), QString("Primeiro"));
    // The box still has the focus and has not written its text; post has to collect it first, or
    // the stored name would be empty.
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Primeiro"));
}

// The typed text is added at the end of the remark. A line break in it stands for a press of
// Return.
void TestDataControls::memoWritesOnLeaving_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a new line") << "linha 1"
                                << "\nlinha 2";
    // Wrapping a line far longer than the box on screen adds no line break to the text.
    QTest::newRow("one line of 20 000 letters") << QString(20000, QChar('a')) + " fim"
                                                << "!";
}

void TestDataControls::memoWritesOnLeaving()
{
    QFETCH(QString, remark);
    QFETCH(QString, typed);
    // One bank with only Obs set, so the cursor is on the remark as soon as the table opens.
    TableContents::fill("TblBanco.DB", {{{"Obs", remark}}});
    TableCursor table("TblBanco.DB");
    DataSource source(&table);
    QWidget widget;
    DataMemo memo(&widget);
    memo.setGeometry(0, 0, 449, 145);
    memo.setDataField("Obs");
    memo.setDataSource(&source);
    QPushButton other("other", &widget);
    other.move(0, 200);
    widget.show();
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QVERIFY(table.open());
    QCOMPARE(memo.toPlainText(), remark);
    // Loading the text changes the memo's content too, and that must not be taken for typing, or
    // merely showing a record would put it into edit.
    QCOMPARE(table.state(), TableCursor::Browse);
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // Return is pressed between the parts, not after each: "\nlinha 2" splits into an empty part
    // and "linha 2", giving one Return and then the text, while "!" is a single part and gives
    // none.
    const QStringList lines = typed.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, lines.at(i));
    }
    QCOMPARE(table.state(), TableCursor::Edit);
    // Tab has to move on to the next control. If it went into the text as a character, both the
    // focus check and the comparison with remark + typed would fail.
    QTest::keyClick(&memo, Qt::Key_Tab);
    QVERIFY(other.hasFocus());
    QCOMPARE(table.value("Obs").toString(), remark + typed);
    QVERIFY(table.post());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Obs"), remark + typed);
}

void TestDataControls::navigatorButtons()
{
    Window w;
    QVERIFY(w.open());
    // Indexed by the button's enum value, so the order must be First, Prior, Next, Last, counting
    // from 0.
    const QStringList hints = {"First record", "Prior record", "Next record", "Last record"};
    for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i) {
        QCOMPARE(w.button(RecordNavigator::Button(i))->property("hint").toString(), hints.at(i));
        // The text is kept in the "hint" property only; a tool tip set on the button itself would
        // be a second place for it.
        QVERIFY(w.button(RecordNavigator::Button(i))->toolTip().isEmpty());
        QVERIFY2(!w.button(RecordNavigator::Button(i))->isEnabled(), "empty table");
    }
    // The same window is opened a second time on a filled table, so the buttons also have to
    // recover from the state of an empty one.
    w.table.close();
    fillChecks({"A", "B", "C"});
    QVERIFY(w.table.open());
    // One digit per button in the order First, Prior, Next, Last. On the first of three records
    // this gives "0011", in the middle "1111" and on the last "1100": a button is enabled only if
    // it leads to another record.
    auto enabled = [&w] {
        QString flags;
        for (int i = RecordNavigator::First; i <= RecordNavigator::Last; ++i)
            flags += w.button(RecordNavigator::Button(i))->isEnabled() ? '1' : '0';
        return flags;
    };
    QCOMPARE(enabled(), QString("0011"));
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(enabled(), QString("1111"));
    QCOMPARE(w.banco.text(), QString("B"));
    QTest::mouseClick(w.button(RecordNavigator::Last), Qt::LeftButton);
    QCOMPARE(enabled(), QString("1100"));
    QCOMPARE(w.banco.text(), QString("C"));
    QTest::mouseClick(w.button(RecordNavigator::Prior), Qt::LeftButton);
    QCOMPARE(w.banco.text(), QString("B"));
    QTest::mouseClick(w.button(RecordNavigator::First), Qt::LeftButton);
    QCOMPARE(enabled(), QString("0011"));
    QCOMPARE(w.banco.text(), QString("A"));
}

// Checks the grid through its model while the cursor is worked directly. The row header marks the
// current row by state: a triangle when browsing, "I" in edit and "*" on a new record.
void TestDataControls::gridShowsRecordsAndCurrent()
{
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    QAbstractItemModel *model = w.grid.model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Codigo"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Banco"));
    QCOMPARE(model->index(2, 1).data().toString(), QString("C"));
    QCOMPARE(w.grid.columnWidth(0), 40);
    // Valor was given no width, so the grid has to choose one, and it must be wider than the 40
    // pixels set for Codigo.
    QVERIFY(w.grid.columnWidth(2) > w.grid.columnWidth(0));
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString("\u25B6"));
    QVERIFY(w.table.last());
    QCOMPARE(w.grid.currentIndex().row(), 2);
    // The marker has to leave the old row as well as appear on the new one.
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString());
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("\u25B6"));
    QVERIFY(w.table.edit());
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("I"));
    QVERIFY(w.table.setValue("Banco", "Z"));
    // The current row shows the value pending in the cursor, before it is posted.
    QCOMPARE(model->index(2, 1).data().toString(), QString("Z"));
    QVERIFY(w.table.insert());
    // The new record counts as a row although it is not stored. It takes row 2, the place of the
    // current record, which moves down to row 3.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("*"));
    // "Z" was set but not posted before insert, and it is still there: starting a new record did
    // not drop the change.
    QCOMPARE(model->index(3, 1).data().toString(), QString("Z"));
}

void TestDataControls::gridClickMakesRowCurrent()
{
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    const QRect cell = w.grid.visualRect(w.grid.model()->index(2, 1));
    // An item view takes its mouse input on the viewport, and visualRect is in the viewport's
    // coordinates.
    QTest::mouseClick(w.grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w.table.recNo(), 2);
    // The box was not touched; it follows because it shares the data source with the grid.
    QCOMPARE(w.banco.text(), QString("C"));
}

// A grid counts its row header's rows only from its first showing on; moved while hidden, it
// shows the current record's row when it appears, its marker beside it.
void TestDataControls::gridFirstShownShowsTheCurrentRecord()
{
    QStringList banks;
    for (int i = 0; i < 200; ++i)
        banks << QString("Banco %1").arg(i + 1);
    fillChecks(banks);
    // Window shows its grid as soon as it is built, so this test builds one that can be moved
    // while still hidden.
    TableCursor table("TblChEmitido.db");
    DataSource source(&table);
    DataGrid grid;
    grid.setColumns({{"Codigo", 40}, {"Banco"}});
    grid.setDataSource(&source);
    // Only a few of the 200 rows fit in this height, so row 150 can be in view only if the grid
    // scrolled to it.
    grid.resize(400, 200);
    QVERIFY(table.open());
    QVERIFY(table.moveTo(150));
    // The model has its rows before the first showing; it is only the header's own count, checked
    // below, that comes later.
    QCOMPARE(grid.model()->rowCount(), 200);

    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.verticalHeader()->count(), 200);
    QCOMPARE(grid.currentIndex().row(), 150);
    const QRect shown = grid.visualRect(grid.currentIndex());
    QVERIFY(grid.viewport()->rect().contains(shown));
    // Reads the Codigo cell at that spot: row 150 holds record 151, so the right record is drawn
    // there and not just the right row number selected.
    QCOMPARE(grid.indexAt(shown.center()).data().toInt(), 151);
    // Cells and row header scroll separately. Equal tops mean that the marker stands beside its
    // record.
    QCOMPARE(grid.verticalHeader()->sectionViewportPosition(150), shown.top());

    // Moved when shown, it follows as before.
    QVERIFY(table.moveTo(10));
    QCOMPARE(grid.currentIndex().row(), 10);
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
}

// Insert opens a new record above the current one, and Down on the last row opens one at the end.
// As long as nothing is typed, neither may leave a record behind.
void TestDataControls::gridInsertKeyAndMovingBelowLastRow()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Insert);
    QCOMPARE(w.table.state(), TableCursor::Insert);
    QCOMPARE(w.table.recNo(), 0);
    QCOMPARE(w.grid.model()->rowCount(), 3);
    // Moving away abandons the untouched record.
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QCOMPARE(w.grid.model()->rowCount(), 2);
    // The Down before this one moved from the new row to "A", which became row 0 again when the
    // new row vanished. So another Down is needed to reach "B" at 1.
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.table.state(), TableCursor::Insert);
    QCOMPARE(w.table.recNo(), 2);
    QCOMPARE(w.grid.currentIndex().row(), 2);
    // A second step below an untouched new record adds nothing more.
    QTest::keyClick(&w.grid, Qt::Key_Down);
    // Two stored records and one new one: the key neither added a second new record nor gave up
    // the first.
    QCOMPARE(w.grid.model()->rowCount(), 3);
    QCOMPARE(stored("Banco"), QString("A,B"));
}

void TestDataControls::gridAbandonsUntouchedNewRecordOnLeaving()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Insert);
    QCOMPARE(w.table.state(), TableCursor::Insert);
    // An untouched new record holds nothing worth keeping, so leaving the grid gives it up and the
    // boxes go back to "A".
    w.other.setFocus();
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QCOMPARE(w.table.recordCount(), 1);
    QCOMPARE(w.banco.text(), QString("A"));
}

// The counterpart of the test before: once something was typed, leaving the grid must not throw
// the new record away.
void TestDataControls::gridKeepsTypedNewRecordOnLeaving()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Insert);
    w.grid.setCurrentIndex(w.grid.model()->index(0, 1));
    // Typing a letter opens the cell's editor; leaving the grid from the editor keeps the record.
    QTest::keyClicks(&w.grid, "N");
    // "N" went to the grid and opened the editor, which now has the focus and must take the
    // remaining letters itself. "Novo" below shows that the opening letter was kept.
    QTest::keyClicks(QApplication::focusWidget(), "ovo");
    w.other.setFocus();
    // Leaving the grid wrote the cell to the record but did not post it.
    QCOMPARE(w.table.state(), TableCursor::Insert);
    QCOMPARE(w.table.value("Banco").toString(), QString("Novo"));
    QVERIFY(w.table.post());
    // Insert placed the new record before "A", and it is stored in that place.
    QCOMPARE(stored("Banco"), QString("Novo,A"));
}

// left lists the banks that remain after the answer, "B" being the current record.
void TestDataControls::gridDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("left");
    QTest::newRow("yes") << true << "A,C";
    QTest::newRow("no") << false << "A,B,C";
}

void TestDataControls::gridDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(QString, left);
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    QStringList asked;
    // The handler stands in for the question box and uses this test's local variables by
    // reference, so it is usable only while the test runs.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        asked << text;
        return answer;
    });
    QVERIFY(w.table.next());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, QStringList{"Delete record?"});
    QCOMPARE(stored("Banco"), left);
    // One comma fewer than there are names: "A,C" means 2 rows and "A,B,C" means 3.
    QCOMPARE(w.grid.model()->rowCount(), left.count(',') + 1);
    // Delete without Ctrl does not delete.
    QTest::keyClick(&w.grid, Qt::Key_Delete);
    QCOMPARE(asked.size(), 1);
}

void TestDataControls::gridEditsInPlace()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    // Choosing a cell in another row also moves the cursor, as the next check shows; the editor
    // would otherwise work on the wrong record.
    w.grid.setCurrentIndex(w.grid.model()->index(1, 2));
    QCOMPARE(w.table.recNo(), 1);
    QTest::keyClick(&w.grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    // The grid counts as its own ancestor here, so it has to be ruled out separately.
    QVERIFY(editor != &w.grid && w.grid.isAncestorOf(editor));
    QTest::keyClicks(editor, "12,5");
    // Typing into the cell puts the record into edit, as typing into a box does.
    QCOMPARE(w.table.state(), TableCursor::Edit);
    // Return writes the cell once the events queued by the editor have run.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(w.table.value("Valor").toDouble(), 12.5);
    QCOMPARE(w.valor.text(), QLocale().toCurrencyString(12.5));
    // The navigator writes the changed record when it moves.
    QTest::mouseClick(w.button(RecordNavigator::First), Qt::LeftButton);
    // Without a call to post, the second record is stored. stored() turns the number into text
    // with a point, whatever the locale.
    QCOMPARE(stored("Valor"), QString("~,12.5"));
}

// A cell's editor opens on the amount as it is typed, not as it is shown, so F2 and Return on it
// change nothing.
void TestDataControls::gridEditorOpensOnTheTypedText()
{
    TableContents::fill("TblChEmitido.db", {{{"Codigo", 1}, {"Valor", 1500.0}}});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(0, 2));
    // The currency symbol is followed by a no-break space, so an ordinary space in the expected
    // text would not match.
    QCOMPARE(w.grid.currentIndex().data().toString(), QString("R$\u00a01.500,00"));
    QTest::keyClick(&w.grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && w.grid.isAncestorOf(editor));
    QCOMPARE(editor->text(), QString("1500,00"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes through queued events, so the focus comes back to the grid only after a
    // while.
    QTRY_COMPARE(QApplication::focusWidget(), &w.grid);
    QCOMPARE(m_boxes->errors, QStringList());
    // Still browsing: text written back unchanged must not count as an edit.
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QCOMPARE(stored("Valor"), QString("1500"));
}

// A cell editor has to behave like an edit box when its text is refused: message, focus and text
// all stay with it.
void TestDataControls::gridRefusesBadCellText()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(0, 2));
    QTest::keyClick(&w.grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "abc");
    w.other.setFocus();
    QCOMPARE(m_boxes->errors, QStringList{"'abc' não é um valor válido."});
    // The cell's editor keeps the text and the focus for correction; nothing was written.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QVERIFY(!w.table.isModified());
    // Escape gives up the refused text, and the table still has no amount.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(stored("Valor"), QString("~"));
}

// The four moves reach the grid by different routes: a mouse press, a key that changes the row, a
// change of the cursor from outside, and a key that changes only the column.
void TestDataControls::gridRefusedCellKeepsCurrentRecord_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("click on another row") << "click";
    QTest::newRow("Down key") << "down";
    QTest::newRow("navigator") << "navigator";
    QTest::newRow("Tab to the next cell") << "tab";
}

// Leaving a cell whose text is refused leaves the current record, the grid's current cell, its
// highlight and the editor all on the refused cell.
void TestDataControls::gridRefusedCellKeepsCurrentRecord()
{
    QFETCH(QString, move);
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    const QModelIndex cell = w.grid.model()->index(0, 2);
    w.grid.setCurrentIndex(cell);
    QTest::keyClick(&w.grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "abc");
    if (move == "click") {
        // Another row and another column, so both the record and the current cell would change if
        // the click were accepted.
        const QRect target = w.grid.visualRect(w.grid.model()->index(2, 1));
        QTest::mouseClick(w.grid.viewport(), Qt::LeftButton, {}, target.center());
    } else if (move == "down") {
        QTest::keyClick(editor, Qt::Key_Down);
    } else if (move == "navigator") {
        QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    } else {
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Exactly one message, even where a move both takes the focus from the editor and changes the
    // row.
    QCOMPARE(m_boxes->errors, QStringList{"'abc' não é um valor válido."});
    QCOMPARE(w.table.recNo(), 0);
    QCOMPARE(w.grid.currentIndex(), cell);
    // The view keeps its selection apart from its current cell, so the highlight could move on
    // even when the current cell did not.
    QCOMPARE(w.grid.selectionModel()->selectedIndexes(), QModelIndexList{cell});
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QString("abc"));
    QCOMPARE(w.banco.text(), QString("A"));
    // Corrected, the same move is taken and the amount written.
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, "7");
    // Next is used here for every row of the data, whichever move was refused before. It also
    // posts the record, so the amount can be read back from the table.
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(stored("Valor"), QString("7,~,~"));
    QCOMPARE(m_boxes->errors.size(), 1);
}

// Each way is walked twice: with plain cells, and with an editor opened in them.
void TestDataControls::gridTabLeavesFromRowEdges_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("cells") << false;
    QTest::newRow("cell editors") << true;
}

// Tab walks the current row's cells and leaves the grid after the last one; Shift+Tab walks back
// and leaves before the first. The current record never changes on the way.
void TestDataControls::gridTabLeavesFromRowEdges()
{
    QFETCH(bool, editing);
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    // Starts on the last row, where going on to a next row would open a new record; the check for
    // Browse at the end would catch that.
    w.grid.setCurrentIndex(w.grid.model()->index(1, 0));
    // F2 is sent only while the grid itself has the focus, as an editor may already be open on the
    // cell that Tab moved to. The key goes to whichever widget has the focus then.
    const auto press = [&](Qt::Key key) {
        if (editing && QApplication::focusWidget() == &w.grid)
            QTest::keyClick(&w.grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    const auto inGrid = [&w] {
        return w.grid.hasFocus() || w.grid.isAncestorOf(QApplication::focusWidget());
    };
    // Two presses lead from column 0 to columns 1 and 2; the third, after the loop, has no cell
    // left and must leave the grid.
    for (int column = 1; column <= 2; ++column) {
        press(Qt::Key_Tab);
        QCOMPARE(w.grid.currentIndex().column(), column);
        QVERIFY(inGrid());
    }
    press(Qt::Key_Tab);
    QVERIFY(!inGrid());
    QVERIFY(w.navigator.isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(w.table.recNo(), 1);
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(1, 1));
    press(Qt::Key_Backtab);
    QCOMPARE(w.grid.currentIndex().column(), 0);
    press(Qt::Key_Backtab);
    // valor was parented just before the grid, so it is the previous control in Tab order.
    QCOMPARE(QApplication::focusWidget(), &w.valor);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
}

// The grid's model keeps the item-model contract through every cursor operation, opening and
// closing included.
void TestDataControls::gridModelPassesModelTester()
{
    fillChecks({"A", "B", "C"});
    TableCursor table("TblChEmitido.db");
    DataSource source(&table);
    DataGridModel model;
    // The tester listens to the model's signals and checks its structure at each change, reporting
    // a violation as a test failure. Most steps below therefore need no check of their own on the
    // model.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setFields({"Codigo", "Banco", "Valor"});
    model.setCursor(&table);
    QVERIFY(table.open());
    QVERIFY(table.last());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Banco", "Z"));
    QVERIFY(table.post());
    QVERIFY(table.insert());
    QVERIFY(table.setValue("Banco", "Novo"));
    // Moves off the new record with "Novo" set but not posted. The record is kept, as the row
    // count at the end shows.
    QVERIFY(table.first());
    QVERIFY(table.append());
    table.cancel();
    QVERIFY(table.moveTo(1));
    QVERIFY(table.remove());
    table.close();
    QVERIFY(table.open());
    // The steps give A,B,Z, then A,B,Novo,Z; the appended record is cancelled, and removing record
    // 1 takes "B". That leaves A,Novo,Z: 3 rows with "Z" in row 2.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 1).data().toString(), QString("Z"));
    // On an empty table Edit starts a record, and abandoning it leaves no row.
    TableCursor empty("TblChRecebido.DB");
    model.setFields({"Banco"});
    model.setCursor(&empty);
    QVERIFY(empty.open());
    QVERIFY(empty.edit());
    QCOMPARE(model.rowCount(), 1);
    empty.cancel();
    QCOMPARE(model.rowCount(), 0);
    // empty was declared after the model and is destroyed before it, so the model lets go of the
    // cursor first.
    model.setCursor(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

namespace {

// A grid of the bank table, shown.
struct BankGrid
{
    // The grid is shown while its table is closed, so that a test can choose when the damaged
    // record is first read.
    BankGrid()
    {
        grid.setColumns({{"Nome"}, {"Cidade"}});
        grid.setDataSource(&source);
        grid.resize(400, 700);
        grid.show();
    }
    // Declared in order of dependence: the grid is destroyed first, then the source, then the
    // cursor.
    TableCursor table{"TblBanco.DB"};
    DataSource source{&table};
    DataGrid grid;
};

} // namespace

// A damaged record must not stop the grid: its row shows a placeholder in each column, the rows
// around it stay readable, and the user is told once.
void TestDataControls::gridShowsDamagedRecordOnce()
{
    DamagedTable::make(*m_dir);
    BankGrid g;
    QVERIFY(g.table.open());
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    // Each grab paints the grid, at both ends of its scroll range, so the damaged row is asked for
    // over and over. The single message checked below shows that repainting does not repeat it.
    for (int i = 0; i < 5; ++i) {
        g.grid.grab();
        g.grid.scrollToBottom();
        g.grid.grab();
        g.grid.scrollToTop();
    }
    QAbstractItemModel *model = g.grid.model();
    const int damaged = DamagedTable::DamagedRow;
    QCOMPARE(model->index(damaged, 0).data().toString(), QString("(danificado)"));
    QCOMPARE(model->index(damaged, 1).data().toString(), QString("(danificado)"));
    // The neighbours hold numbers 9 and 11, so just the one record between them is lost and the
    // others have not shifted.
    QCOMPARE(model->index(damaged - 1, 1).data().toString(), QString("Cidade 9"));
    QCOMPARE(model->index(damaged + 1, 0).data().toString(), QString("Banco 11"));
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().startsWith("A tabela TblBanco.DB está danificada"),
             qPrintable(m_boxes->errors.first()));

    // The damaged row can be made current but opens no editor.
    g.grid.setFocus();
    g.grid.setCurrentIndex(model->index(damaged, 0));
    QCOMPARE(g.table.recNo(), damaged);
    QVERIFY(!(model->flags(model->index(damaged, 0)) & Qt::ItemIsEditable));
    QTest::keyClick(&g.grid, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), &g.grid);
    QCOMPARE(g.table.state(), TableCursor::Browse);
    // Going to the damaged row and pressing F2 on it brought no second message either.
    QCOMPARE(m_boxes->errors.size(), 1);
}

// Works inside a real event loop and notes, for each box, whether it appeared while the action was
// still running.
void TestDataControls::errorsOfOneActionComeAfterItInOneBox()
{
    // Inside the event loop, the errors met while one event is handled (here painting a grid
    // over a damaged record, and one text twice) are shown after it, together, once.
    DamagedTable::make(*m_dir);
    BankGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    bool inAction = false;
    QStringList shown;
    QList<bool> shownInside;
    // Replaces the handler for this test, so messages go to shown and not to m_boxes->errors.
    Application::instance()->setBoxHandler([&](Application::Box, const QString &text) {
        shown << text;
        shownInside << inAction;
    });
    QEventLoop loop;
    QTimer deadline;
    // Ends the loop after 5 seconds if the queued quit never comes, so a failure cannot hang the
    // test.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(5000);
    // A timer of 0 runs the action as an event of the loop started below; called directly, it
    // would run outside any event.
    QTimer::singleShot(0, this, [&] {
        inAction = true;
        Application::instance()->showError("Primeiro erro.");
        g.table.open();
        // repaint draws at once, so the damaged record is met inside the action. With update,
        // painting would wait until after it.
        g.grid.viewport()->repaint();
        Application::instance()->showError("Primeiro erro.");
        inAction = false;
        // Posted after the errors, so the loop ends once they have been handled.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // A timer still running means that the loop was ended by the queued quit and not by the time
    // limit.
    QVERIFY(deadline.isActive());
    // A single entry, false: one box, shown after the action had returned.
    QCOMPARE(shownInside, QList<bool>{false});
    QCOMPARE(shown.size(), 1);
    // The texts come in the order they were raised, with a blank line between them.
    QVERIFY2(shown.first().startsWith("Primeiro erro.\n\nA tabela TblBanco.DB está danificada"),
             qPrintable(shown.first()));
}

namespace {

// A lookup box joined to two tables: it writes the check's Banco and takes its choices from the
// banks' Nome.
struct LookupWindow
{
    LookupWindow()
    {
        combo.setDataField("Banco");
        combo.setListField("Nome");
        combo.setDataSource(&source);
        combo.setListSource(&listSource);
        widget.show();
        QApplication::setActiveWindow(&widget);
    }
    // Both tables have to be open, one for the value and one for the list.
    bool open() { return table.open() && banks.open() && QTest::qWaitForWindowActive(&widget); }
    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < combo.count(); ++i)
            names << combo.itemText(i);
        return names;
    }

    // The combo comes after its parent widget and after both sources, so it is destroyed before
    // any of them.
    TableCursor table{"TblChEmitido.db"};
    TableCursor banks{"TblBanco.DB"};
    DataSource source{&table};
    DataSource listSource{&banks};
    QWidget widget;
    LookupComboBox combo{&widget};
};

} // namespace

// Choosing an entry writes it to the record at once. An edit box, by contrast, waits until it is
// left.
void TestDataControls::lookupListsAndChooses()
{
    fillBanks({"Banco Um", "Banco Dois"});
    fillChecks({"Banco Dois"});
    LookupWindow w;
    QVERIFY(w.open());
    QCOMPARE(w.entries(), (QStringList{"Banco Um", "Banco Dois"}));
    QCOMPARE(w.combo.currentText(), QString("Banco Dois"));
    w.combo.setFocus();
    // "Banco Dois" is entry 1, so Up chooses entry 0, "Banco Um".
    QTest::keyClick(&w.combo, Qt::Key_Up);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    QCOMPARE(w.table.value("Banco").toString(), QString("Banco Um"));
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Banco Um"));
}

// A check may name a bank that is not in the list. The box then shows nothing, but the value has
// to survive being displayed.
void TestDataControls::lookupKeepsUnknownValue()
{
    fillBanks({"Banco Um"});
    fillChecks({"Banco Antigo"});
    LookupWindow w;
    QVERIFY(w.open());
    QCOMPARE(w.combo.currentIndex(), -1);
    QCOMPARE(w.combo.currentText(), QString());
    QCOMPARE(w.table.value("Banco").toString(), QString("Banco Antigo"));
    // Finding no matching entry must not count as choosing an empty one, which would put the
    // record into edit and clear the bank.
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QVERIFY(w.combo.isEditable() == false);
}

void TestDataControls::lookupReadsListAfresh()
{
    fillBanks({"Banco Um"});
    fillChecks({"Banco Um"});
    LookupWindow w;
    QVERIFY(w.open());
    // Adds a second bank through another cursor while w.banks stays open, as another window might
    // do.
    fillBanks({"Banco Novo"});
    // Opening the list is what rereads the banks; the value shown must stay the same through it.
    w.combo.showPopup();
    QCOMPARE(w.entries(), (QStringList{"Banco Um", "Banco Novo"}));
    w.combo.hidePopup();
    QCOMPARE(w.combo.currentText(), QString("Banco Um"));
}

// Hidden, the box reads no bank; shown, it lists them and shows the value, the first of equal
// names; opened, it does the same without having been shown.
void TestDataControls::lookupReadsWhenShownOrOpened()
{
    fillBanks({"Banco Um", "Banco Dois", "Banco Dois"});
    fillChecks({"Banco Dois"});
    TableCursor table{"TblChEmitido.db"};
    TableCursor banks{"TblBanco.DB"};
    DataSource source{&table};
    DataSource listSource{&banks};
    QVERIFY(table.open() && banks.open());
    QWidget widget;
    LookupComboBox shown{&widget};
    LookupComboBox opened{&widget};
    for (LookupComboBox *combo : {&shown, &opened}) {
        combo->setDataField("Banco");
        combo->setListField("Nome");
        combo->setDataSource(&source);
        combo->setListSource(&listSource);
        // A child hidden explicitly stays hidden when its parent is shown, so widget.show() below
        // does not bring up either box.
        combo->hide();
    }
    // There is only one check, so this has nowhere to go and its result is not tested. The two
    // moves are there to tempt the hidden boxes into reading the list.
    table.next();
    table.first();
    QCOMPARE(shown.count(), 0);
    QCOMPARE(opened.count(), 0);

    widget.show();
    shown.show();
    QCOMPARE(shown.count(), 3);
    // "Banco Dois" stands at 1 and 2, and the first of them is taken.
    QCOMPARE(shown.currentIndex(), 1);
    // Still hidden, the second box has read nothing, although it shares both sources with the
    // first.
    QCOMPARE(opened.count(), 0);
    opened.showPopup();
    QCOMPARE(opened.count(), 3);
    QCOMPARE(opened.currentIndex(), 1);
    opened.hidePopup();
}

// "b" alone fits both "Beta" and "Bradesco"; only the second letter decides. The two keys are
// therefore searched as one beginning, and lower case finds a capitalised name.
void TestDataControls::lookupSearchesByTypedBeginning()
{
    fillBanks({"Alfa", "Beta", "Bradesco"});
    fillChecks({"Alfa"});
    LookupWindow w;
    QVERIFY(w.open());
    w.combo.setFocus();
    QTest::keyClicks(&w.combo, "br");
    QCOMPARE(w.combo.currentText(), QString("Bradesco"));
    QCOMPARE(w.table.value("Banco").toString(), QString("Bradesco"));
    QCOMPARE(w.table.state(), TableCursor::Edit);
}

// Supplies main, with a QApplication for the widgets. The test class is defined in this source
// file, so its moc output has to be included here, after the class.
QTEST_MAIN(TestDataControls)
#include "tst_datacontrols.moc"
