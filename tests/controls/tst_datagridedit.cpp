// Editing in the grid's cells: the cell editor's text, refused cell texts and Tab through a row.

#include "DataControlsFixture.h"
#include "DataFixture.h"

#include <QLineEdit>

class TestDataGridEdit : public DataFixture
{
    Q_OBJECT

private slots:
    void gridEditsInPlace();
    void gridEditorOpensOnTheTypedText();
    void gridRefusesBadCellText();
    void gridRefusedCellKeepsCurrentRecord_data();
    void gridRefusedCellKeepsCurrentRecord();
    void gridTabLeavesFromRowEdges_data();
    void gridTabLeavesFromRowEdges();
};

void TestDataGridEdit::gridEditsInPlace()
{
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(1, 2));
    QCOMPARE(w.table.recNo(), 1);
    QTest::keyClick(&w.grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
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
    QCOMPARE(stored("Valor"), QString("~,12.5"));
}

// A cell's editor opens on the amount as it is typed, not as it is shown, so F2 and Return on it
// change nothing.
void TestDataGridEdit::gridEditorOpensOnTheTypedText()
{
    TableContents::fill("TblChEmitido.db", {{{"Codigo", 1}, {"Valor", 1500.0}}});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(0, 2));
    QCOMPARE(w.grid.currentIndex().data().toString(), QString("R$\u00a01.500,00"));
    QTest::keyClick(&w.grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && w.grid.isAncestorOf(editor));
    QCOMPARE(editor->text(), QString("1500,00"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), &w.grid);
    QCOMPARE(m_boxes->errors, QStringList());
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QCOMPARE(stored("Valor"), QString("1500"));
}

void TestDataGridEdit::gridRefusesBadCellText()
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
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(stored("Valor"), QString("~"));
}

void TestDataGridEdit::gridRefusedCellKeepsCurrentRecord_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("click on another row") << "click";
    QTest::newRow("Down key") << "down";
    QTest::newRow("navigator") << "navigator";
    QTest::newRow("Tab to the next cell") << "tab";
}

// Leaving a cell whose text is refused leaves the current record, the grid's current cell, its
// highlight and the editor all on the refused cell.
void TestDataGridEdit::gridRefusedCellKeepsCurrentRecord()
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
        const QRect target = w.grid.visualRect(w.grid.model()->index(2, 1));
        QTest::mouseClick(w.grid.viewport(), Qt::LeftButton, {}, target.center());
    } else if (move == "down") {
        QTest::keyClick(editor, Qt::Key_Down);
    } else if (move == "navigator") {
        QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    } else {
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    QCOMPARE(m_boxes->errors, QStringList{"'abc' não é um valor válido."});
    QCOMPARE(w.table.recNo(), 0);
    QCOMPARE(w.grid.currentIndex(), cell);
    QCOMPARE(w.grid.selectionModel()->selectedIndexes(), QModelIndexList{cell});
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QString("abc"));
    QCOMPARE(w.banco.text(), QString("A"));
    // Corrected, the same move is taken and the amount written.
    qobject_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, "7");
    QTest::mouseClick(w.button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(stored("Valor"), QString("7,~,~"));
    QCOMPARE(m_boxes->errors.size(), 1);
}

void TestDataGridEdit::gridTabLeavesFromRowEdges_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("cells") << false;
    QTest::newRow("cell editors") << true;
}

// Tab walks the current row's cells and leaves the grid after the last one; Shift+Tab walks back
// and leaves before the first. The current record never changes on the way.
void TestDataGridEdit::gridTabLeavesFromRowEdges()
{
    QFETCH(bool, editing);
    fillChecks({"A", "B"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    w.grid.setCurrentIndex(w.grid.model()->index(1, 0));
    const auto press = [&](Qt::Key key) {
        if (editing && QApplication::focusWidget() == &w.grid)
            QTest::keyClick(&w.grid, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    const auto inGrid = [&w] {
        return w.grid.hasFocus() || w.grid.isAncestorOf(QApplication::focusWidget());
    };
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
    QCOMPARE(QApplication::focusWidget(), &w.valor);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QVERIFY(m_boxes->errors.isEmpty());
}

QTEST_MAIN(TestDataGridEdit)
#include "tst_datagridedit.moc"
