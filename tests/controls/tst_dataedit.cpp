// The edit boxes and the memo bound to a table: what they show, what typing in them writes
// and when, and the texts they refuse.

#include "DataControlsFixture.h"
#include "DataFixture.h"
#include "controls/DataMemo.h"

#include <QClipboard>
#include <QLineEdit>

// Drives edit boxes and a memo with synthetic keys and focus changes, and checks in turn the text
// on screen, the cursor's field and the value stored in the table. The order of steps carries the
// meaning: typing puts the cursor in Edit, or in Insert on an empty table, leaving the box moves
// its text into the field, and post() stores it. Refused text stays in its box with the focus, and
// its message is read from m_boxes. Functions ending in _data supply the rows for the test of the
// same name.
class TestDataEdit : public DataFixture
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
    void typingIntoEmptyTableStartsRecord();
    void memoWritesOnLeaving_data();
    void memoWritesOnLeaving();
};

void TestDataEdit::editFollowsCurrentRecord()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    QCOMPARE(w.banco.text(), QString("A"));
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.text(), QString("B"));
    // The test gives only bank names; the second record reads 2 because the records are numbered
    // from 1.
    QCOMPARE(w.codigo.text(), QString("2"));
    w.table.close();
    QCOMPARE(w.banco.text(), QString());
}

void TestDataEdit::typingEditsAndLeavingWrites()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    // End drops any selection and puts the cursor behind the "A", so the letters are appended and
    // give "Axy".
    QTest::keyClick(&w.banco, Qt::Key_End);
    QTest::keyClicks(&w.banco, "xy");
    QCOMPARE(w.table.state(), TableCursor::Edit);
    // The field is written only when the box is left.
    QCOMPARE(w.table.value("Banco").toString(), QString("A"));
    // The change of focus does the writing: the field becomes "Axy" while the table keeps "A"
    // until post().
    w.other.setFocus();
    QCOMPARE(w.table.value("Banco").toString(), QString("Axy"));
    QCOMPARE(stored("Banco"), QString("A"));
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Axy"));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestDataEdit::textFieldTakesAtMostItsSize_data()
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
void TestDataEdit::textFieldTakesAtMostItsSize()
{
    QFETCH(bool, inGrid);
    QFETCH(bool, pasted);
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    QWidget *box = &w.banco;
    if (inGrid) {
        w.grid.setFocus();
        w.grid.setCurrentIndex(w.grid.model()->index(0, 1));
        // F2 opens the cell's editor, which takes the focus. The check below fails if none opened,
        // since the focus would still be on the grid.
        QTest::keyClick(&w.grid, Qt::Key_F2);
        box = QApplication::focusWidget();
        QVERIFY(box != &w.grid && w.grid.isAncestorOf(box));
    } else {
        QCOMPARE(w.banco.maxLength(), 100);
        w.banco.setFocus();
    }
    auto *line = qobject_cast<QLineEdit *>(box);
    QVERIFY(line);
    line->selectAll();
    // 95 letters and 10 digits make 105 characters, so a limit of 100 keeps the digits 0 to 4.
    // Distinct digits show which end was cut.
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
    // Polled rather than compared once, so that a write arriving after the Tab key has been
    // handled still counts.
    QTRY_COMPARE(w.table.value("Banco").toString(), fits);
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), fits);
}

// A text too long for its box is shown from its beginning whenever the user is not in the box:
// as the record is shown and after the user typed at its end and left.
void TestDataEdit::longTextShowsItsBeginning()
{
    const QString name = "Banco Cooperativo de Crédito dos Produtores Rurais e Empresários do "
                         "Vale do Rio Grande do Sul";
    fillChecks({"A", name});
    Window w;
    w.banco.resize(120, w.banco.height());
    QVERIFY(w.open());
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.text(), name);
    // A line edit scrolls to keep its cursor in view, so position 0 stands for the beginning being
    // shown.
    QCOMPARE(w.banco.cursorPosition(), 0);
    w.banco.setFocus();
    QTest::keyClick(&w.banco, Qt::Key_End);
    QTest::keyClicks(&w.banco, " Ltda");
    QCOMPARE(w.banco.cursorPosition(), name.size() + 5);
    w.other.setFocus();
    QCOMPARE(w.table.value("Banco").toString(), name + " Ltda");
    QCOMPARE(w.banco.cursorPosition(), 0);
    QVERIFY(w.table.prior());
    QVERIFY(w.table.next());
    QCOMPARE(w.banco.cursorPosition(), 0);
}

void TestDataEdit::amountShownAsCurrencyTypedAsNumber()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.valor.setFocus();
    // The comma is the decimal separator here. The box shows grouping and currency only while it
    // is left; on return 1500.5 becomes the plain "1500,50".
    QTest::keyClicks(&w.valor, "1500,5");
    w.other.setFocus();
    QCOMPARE(w.table.value("Valor").toDouble(), 1500.5);
    QCOMPARE(w.valor.text(), QLocale().toCurrencyString(1500.5));
    QVERIFY(w.valor.text().contains("1.500,50"));
    w.valor.setFocus();
    QCOMPARE(w.valor.text(), QString("1500,50"));
}

void TestDataEdit::refusedText_data()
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
    // Well formed, but February 2024 has 29 days, so a check of the pattern alone would let it
    // through.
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

void TestDataEdit::refusedText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    // Any name other than "valor" and "emissao" means the codigo box, so a row for a further box
    // needs a branch here and in the stored() check below.
    DataEdit *edit = box == "valor" ? &w.valor : box == "emissao" ? &w.emissao : &w.codigo;
    edit->setFocus();
    // The codigo box already holds "1"; without selecting it, the typed text would be added to
    // that.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    w.other.setFocus();
    QCOMPARE(m_boxes->errors, QStringList{message});
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), typed);
    QCOMPARE(w.table.state(), TableCursor::Edit);
    // Typing alone has begun the edit, but no field was written, so the record does not count as
    // modified.
    QVERIFY(!w.table.isModified());
    QCOMPARE(stored(box == "valor"     ? "Valor"
                    : box == "emissao" ? "Emissao"
                                       : "Codigo"),
             box == "codigo" ? QString("1") : QString("~"));
    // Corrected, the text is taken.
    edit->selectAll();
    // "7" is valid both as an amount and as an integer; only the date box needs a text of its own.
    QTest::keyClicks(edit, box == "emissao" ? "01/02/2024" : "7");
    w.other.setFocus();
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY(w.table.isModified());
}

void TestDataEdit::typingIntoEmptyTableStartsRecord()
{
    Window w;
    QVERIFY(w.open());
    w.banco.setFocus();
    QTest::keyClicks(&w.banco, "Primeiro");
    QCOMPARE(w.table.state(), TableCursor::Insert);
    // Starting the record must not refill the box and lose the letter that started it.
    QCOMPARE(w.banco.text(), QString("Primeiro"));
    // The focus is still in the box, so post() has to bring in the text without the box being
    // left.
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Primeiro"));
}

void TestDataEdit::memoWritesOnLeaving_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a new line") << "linha 1"
                                << "\nlinha 2";
    // Wrapping a line far longer than the box on screen adds no line break to the text.
    QTest::newRow("one line of 20 000 letters") << QString(20000, QChar('a')) + " fim"
                                                << "!";
}

void TestDataEdit::memoWritesOnLeaving()
{
    QFETCH(QString, remark);
    QFETCH(QString, typed);
    TableContents::fill("TblBanco.DB", {{{"Obs", remark}}});
    TableCursor table("TblBanco.DB");
    DataSource source(&table);
    // The memo and the button are children on the stack. Declared after their parent, they are
    // destroyed first and take themselves off it, so it does not delete them again.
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
    // Filling the memo from the record must not be taken for typing.
    QCOMPARE(table.state(), TableCursor::Browse);
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    // Line breaks are sent as the Return key. "\nlinha 2" splits into an empty part and "linha 2",
    // so Return comes first.
    const QStringList lines = typed.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, lines.at(i));
    }
    QCOMPARE(table.state(), TableCursor::Edit);
    // Tab has to move on to the button; a tab character in the memo would also spoil the
    // comparison below.
    QTest::keyClick(&memo, Qt::Key_Tab);
    QVERIFY(other.hasFocus());
    QCOMPARE(table.value("Obs").toString(), remark + typed);
    QVERIFY(table.post());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Obs"), remark + typed);
}

// The class has Q_OBJECT in a .cpp file, so its moc output is included here; without it the test
// does not link.
QTEST_MAIN(TestDataEdit)
#include "tst_dataedit.moc"
