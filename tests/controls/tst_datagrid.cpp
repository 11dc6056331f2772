// The grid of a table: its rows and current record, moving, inserting and deleting from it, its
// model's contract, and a damaged record shown in it.

#include "DamagedTable.h"
#include "DataControlsFixture.h"
#include "DataFixture.h"
#include "controls/DataGridModel.h"

#include <QAbstractItemModelTester>
#include <QEventLoop>
#include <QHeaderView>
#include <QTimer>

// Checks a grid and its model from both sides: what the cursor does must show in the rows, and
// keys and clicks in the grid must move, insert into or delete from the table. Rows and recNo()
// both count from 0, and the row header marks the current record. A new record takes a row at once
// but is stored only when posted; left untouched, it vanishes on moving away or leaving the grid.
// Questions and error boxes go to handlers on Application, which tests replace to give answers or
// to record when a box appears.
class TestDataGrid : public DataFixture
{
    Q_OBJECT

private slots:
    void gridShowsRecordsAndCurrent();
    void gridClickMakesRowCurrent();
    void gridInsertKeyAndMovingBelowLastRow();
    void gridFirstShownShowsTheCurrentRecord();
    void gridAbandonsUntouchedNewRecordOnLeaving();
    void gridKeepsTypedNewRecordOnLeaving();
    void gridDeleteAsks_data();
    void gridDeleteAsks();
    void gridShowsDamagedRecordOnce();
    void errorsOfOneActionComeAfterItInOneBox();
    void gridModelPassesModelTester();
};

void TestDataGrid::gridShowsRecordsAndCurrent()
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
    QVERIFY(w.grid.columnWidth(2) > w.grid.columnWidth(0));
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString("\u25B6"));
    QVERIFY(w.table.last());
    QCOMPARE(w.grid.currentIndex().row(), 2);
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString());
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("\u25B6"));
    QVERIFY(w.table.edit());
    // The row header shows the cursor's state as well as its place: the arrow while browsing, "I"
    // while editing and "*" on a new record.
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("I"));
    QVERIFY(w.table.setValue("Banco", "Z"));
    QCOMPARE(model->index(2, 1).data().toString(), QString("Z"));
    // The new record goes in before the current one: it takes row 2 and the edited record moves to
    // row 3, its "Z" kept.
    QVERIFY(w.table.insert());
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(2, Qt::Vertical).toString(), QString("*"));
    QCOMPARE(model->index(3, 1).data().toString(), QString("Z"));
}

void TestDataGrid::gridClickMakesRowCurrent()
{
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    const QRect cell = w.grid.visualRect(w.grid.model()->index(2, 1));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid itself.
    QTest::mouseClick(w.grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(w.table.recNo(), 2);
    QCOMPARE(w.banco.text(), QString("C"));
}

// A grid counts its row header's rows only from its first showing on; moved while hidden, it
// shows the current record's row when it appears, its marker beside it.
void TestDataGrid::gridFirstShownShowsTheCurrentRecord()
{
    QStringList banks;
    for (int i = 0; i < 200; ++i)
        banks << QString("Banco %1").arg(i + 1);
    fillChecks(banks);
    TableCursor table("TblChEmitido.db");
    DataSource source(&table);
    DataGrid grid;
    grid.setColumns({{"Codigo", 40}, {"Banco"}});
    grid.setDataSource(&source);
    // At this height 200 rows cannot all be in view, so row 150 shows only if the grid scrolls to
    // it.
    grid.resize(400, 200);
    QVERIFY(table.open());
    QVERIFY(table.moveTo(150));
    // The model already has its rows while the grid is hidden; only the header's count waits for
    // the showing.
    QCOMPARE(grid.model()->rowCount(), 200);

    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.verticalHeader()->count(), 200);
    QCOMPARE(grid.currentIndex().row(), 150);
    const QRect shown = grid.visualRect(grid.currentIndex());
    QVERIFY(grid.viewport()->rect().contains(shown));
    // Codigo counts from 1, so row 150 reads 151. Looking it up by position proves that the row is
    // really drawn there.
    QCOMPARE(grid.indexAt(shown.center()).data().toInt(), 151);
    // The header scrolls as a widget of its own; unequal tops would put the marker beside another
    // record.
    QCOMPARE(grid.verticalHeader()->sectionViewportPosition(150), shown.top());

    // Moved when shown, it follows as before.
    QVERIFY(table.moveTo(10));
    QCOMPARE(grid.currentIndex().row(), 10);
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
}

void TestDataGrid::gridInsertKeyAndMovingBelowLastRow()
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
    // Dropping the new row made A current at row 0, so this step reaches B at row 1. The next one,
    // from the last row, starts a record at row 2.
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.table.recNo(), 1);
    QCOMPARE(w.table.state(), TableCursor::Browse);
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.table.state(), TableCursor::Insert);
    QCOMPARE(w.table.recNo(), 2);
    QCOMPARE(w.grid.currentIndex().row(), 2);
    // A second step below an untouched new record adds nothing more.
    QTest::keyClick(&w.grid, Qt::Key_Down);
    QCOMPARE(w.grid.model()->rowCount(), 3);
    // The new row was never posted, so the table still holds just the two records.
    QCOMPARE(stored("Banco"), QString("A,B"));
}

void TestDataGrid::gridAbandonsUntouchedNewRecordOnLeaving()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Insert);
    QCOMPARE(w.table.state(), TableCursor::Insert);
    w.other.setFocus();
    QCOMPARE(w.table.state(), TableCursor::Browse);
    // The count is the cursor's own, so the record is gone from there and not merely hidden by the
    // grid.
    QCOMPARE(w.table.recordCount(), 1);
    QCOMPARE(w.banco.text(), QString("A"));
}

void TestDataGrid::gridKeepsTypedNewRecordOnLeaving()
{
    fillChecks({"A"});
    Window w;
    QVERIFY(w.open());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Insert);
    // Row 0 is the new record itself. Only the column changes, to Banco, so the record is not left
    // and not abandoned.
    w.grid.setCurrentIndex(w.grid.model()->index(0, 1));
    // Typing a letter opens the cell's editor; leaving the grid from the editor keeps the record.
    QTest::keyClicks(&w.grid, "N");
    // The "N" went to the grid and opened the editor, which now has the focus; the remaining
    // letters must go there to give "Novo".
    QTest::keyClicks(QApplication::focusWidget(), "ovo");
    // The editor's text has to reach the field before the grid judges the record untouched, or
    // "Novo" would be dropped with it.
    w.other.setFocus();
    QCOMPARE(w.table.state(), TableCursor::Insert);
    QCOMPARE(w.table.value("Banco").toString(), QString("Novo"));
    QVERIFY(w.table.post());
    QCOMPARE(stored("Banco"), QString("Novo,A"));
}

void TestDataGrid::gridDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("left");
    QTest::newRow("yes") << true << "A,C";
    QTest::newRow("no") << false << "A,B,C";
}

void TestDataGrid::gridDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(QString, left);
    fillChecks({"A", "B", "C"});
    Window w;
    QVERIFY(w.open());
    QStringList asked;
    // The handler refers to variables of this function, so it may be called only while the
    // function runs.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        asked << text;
        return answer;
    });
    // Makes B the current record, so that "yes" takes out the middle one and leaves "A,C".
    QVERIFY(w.table.next());
    w.grid.setFocus();
    QTest::keyClick(&w.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, QStringList{"Delete record?"});
    QCOMPARE(stored("Banco"), left);
    // The names are joined by commas, so "A,C" with one comma means two rows.
    QCOMPARE(w.grid.model()->rowCount(), left.count(',') + 1);
    // Delete without Ctrl does not delete.
    QTest::keyClick(&w.grid, Qt::Key_Delete);
    QCOMPARE(asked.size(), 1);
}

// The grid's model keeps the item-model contract through every cursor operation, opening and
// closing included.
void TestDataGrid::gridModelPassesModelTester()
{
    fillChecks({"A", "B", "C"});
    TableCursor table("TblChEmitido.db");
    DataSource source(&table);
    DataGridModel model;
    // The tester follows the model's signals and reports a broken contract as a test failure, so
    // the steps below are checks in themselves. It is attached first so that it sees the fields
    // and the cursor being set too.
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
    // Moving away from a changed new record keeps it, giving A, B, Novo, Z. The untouched one from
    // append() goes with cancel(), and removing row 1 takes out B, which leaves three rows with
    // "Z" at row 2.
    QVERIFY(table.first());
    QVERIFY(table.append());
    table.cancel();
    QVERIFY(table.moveTo(1));
    QVERIFY(table.remove());
    table.close();
    QVERIFY(table.open());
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
    // The cursor is declared after the model and so is destroyed before it; detaching leaves the
    // model no pointer to a cursor that is gone.
    model.setCursor(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

namespace {

// A grid of the bank table, shown.
struct BankGrid
{
    // Leaves the table closed, so that each test decides when the damaged record is first met.
    BankGrid()
    {
        grid.setColumns({{"Nome"}, {"Cidade"}});
        grid.setDataSource(&source);
        // Tall enough to have the damaged row in view without scrolling, which the test that
        // paints only once relies on.
        grid.resize(400, 700);
        grid.show();
    }
    // The order of the members matters: the source takes the cursor's address, and the grid,
    // declared last, is destroyed while both still exist.
    TableCursor table{"TblBanco.DB"};
    DataSource source{&table};
    DataGrid grid;
};

} // namespace

void TestDataGrid::gridShowsDamagedRecordOnce()
{
    DamagedTable::make(*m_dir);
    BankGrid g;
    QVERIFY(g.table.open());
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    // Each round paints the grid twice, so the damaged record can be met again and again, yet only
    // one error may be recorded.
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
    // The neighbours on both sides must stay readable: the damage is confined to its own row.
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
    // An editor would have taken the focus, so the grid still having it shows that none opened.
    QCOMPARE(QApplication::focusWidget(), &g.grid);
    QCOMPARE(g.table.state(), TableCursor::Browse);
    QCOMPARE(m_boxes->errors.size(), 1);
}

void TestDataGrid::errorsOfOneActionComeAfterItInOneBox()
{
    // Inside the event loop, the errors met while one event is handled (here painting a grid
    // over a damaged record, and one text twice) are shown after it, together, once.
    DamagedTable::make(*m_dir);
    BankGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    bool inAction = false;
    QStringList shown;
    QList<bool> shownInside;
    Application::instance()->setBoxHandler([&](Application::Box, const QString &text) {
        shown << text;
        shownInside << inAction;
    });
    QEventLoop loop;
    QTimer deadline;
    // Ends the loop after five seconds if the queued quit below does not, so that the test fails
    // instead of hanging.
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(5000);
    // A timer of zero runs the action from inside the loop, as one event, which is the case where
    // errors are held back.
    QTimer::singleShot(0, this, [&] {
        inAction = true;
        Application::instance()->showError("Primeiro erro.");
        g.table.open();
        // repaint() paints at once, so the damaged record is met while inAction is still true;
        // update() would only ask for a later paint.
        g.grid.viewport()->repaint();
        Application::instance()->showError("Primeiro erro.");
        inAction = false;
        // Posted after the errors, so the loop ends once they have been handled.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // A single-shot timer is inactive once it has fired, so this tells the queued quit from the
    // timeout.
    QVERIFY(deadline.isActive());
    // One entry, false: a single box, shown after the action had finished.
    QCOMPARE(shownInside, QList<bool>{false});
    QCOMPARE(shown.size(), 1);
    // The texts stand in the order they were met, with an empty line between them.
    QVERIFY2(shown.first().startsWith("Primeiro erro.\n\nA tabela TblBanco.DB está danificada"),
             qPrintable(shown.first()));
}

// QTEST_MAIN sets up the application object that widgets, focus and the event loop need, then runs
// the private slots as tests.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
