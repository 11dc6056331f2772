// The cursor's moves and states: inserting, appending, editing, posting, cancelling, deleting
// and moving in a table, the first and last records, and records kept in their order. Run on
// both engines.
#include "BankNames.h"
#include "CursorReports.h"
#include "EngineFixture.h"
#include "TestDataDir.h"
#include "storage/TableCursor.h"

#include <QMetaEnum>
#include <QtTest>

namespace {

// Gives the name a state has in the enum, looked up through Qt's meta-object data, so the data
// rows can write states as plain text and a failed comparison prints a readable word. A value
// without an enumerator yields a null string, which matches no state named in the rows.
QString stateName(TableCursor::State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<TableCursor::State>().valueToKey(state));
}

} // namespace

// Each test makes its own TestDataDir, fills a table, drives a cursor over it and checks what the
// cursor shows, in most tests also what storedNames reads back. The short moves share one script
// interpreter, operations, fed by the rows of operations_data; the rest need loops or checks that
// a script cannot express.
class TestTableCursorMoves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each test function and around each data row, so every
    // script in operations starts from a newly prepared engine.
    void init() { m_engine.init(); }
    void cleanup() { m_engine.cleanup(); }
    void operations_data();
    void operations();
    void insertsKeepTheirPlace();
    void bofAndEof();
    void setValueNeedsEditState();
    void insertsInOnePlaceMoveFewNeighbours();
    void longWalksKeepEveryValue();

private:
    EngineFixture m_engine;
};

void TestTableCursorMoves::initTestCase()
{
    // A non-empty answer is the reason the engine cannot be used. Skipping here, in initTestCase,
    // skips every test of the class instead of failing them one by one.
    const QString unavailable = m_engine.start();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

void TestTableCursorMoves::operations_data()
{
    // Both initial and stored list the Nome values in record order, parted by commas; stored is
    // what the table must hold after the whole script. A ~ stands for a record with an empty Nome,
    // which tells it from "", a table without records.
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("stored");

    // Script: I insert, A append, E edit, P post, C cancel, D delete, X close, F first, N next,
    // R prior, L last, =text sets Nome. current is the Nome of the current record.
    QTest::newRow("insert into empty table") << ""
                                             << "I =x P"
                                             << "Browse"
                                             << "x"
                                             << "x";
    QTest::newRow("insert before current") << "a,b,c"
                                           << "N I =x P"
                                           << "Browse"
                                           << "x"
                                           << "a,x,b,c";
    QTest::newRow("insert before first") << "a,b"
                                         << "I =x P"
                                         << "Browse"
                                         << "x"
                                         << "x,a,b";
    QTest::newRow("append after last") << "a,b"
                                       << "A =x P"
                                       << "Browse"
                                       << "x"
                                       << "a,b,x";
    // Without a post the blank record exists only in the cursor: it is the current one, while the
    // table still holds a alone.
    QTest::newRow("insert shows empty record") << "a"
                                               << "I"
                                               << "Insert"
                                               << ""
                                               << "a";
    // Moving away from a changed record writes it first and then moves: a is stored as z and the
    // cursor stands on b.
    QTest::newRow("next writes changed edit") << "a,b"
                                              << "E =z N"
                                              << "Browse"
                                              << "b"
                                              << "z,b";
    QTest::newRow("last writes changed insert") << "a,b"
                                                << "I =x L"
                                                << "Browse"
                                                << "b"
                                                << "x,a,b";
    QTest::newRow("first abandons unchanged edit") << "a,b"
                                                   << "N E F"
                                                   << "Browse"
                                                   << "a"
                                                   << "a,b";
    // The blank insert opened ahead of a is dropped, and the move then counts from a, so the
    // cursor ends on b.
    QTest::newRow("next abandons unchanged insert") << "a,b"
                                                    << "I N"
                                                    << "Browse"
                                                    << "b"
                                                    << "a,b";
    QTest::newRow("edit on empty table inserts") << ""
                                                 << "E"
                                                 << "Insert"
                                                 << ""
                                                 << "";
    // An explicit post writes the record even though no value was set, unlike a move, which drops
    // an untouched insert.
    QTest::newRow("edit on empty then post writes empty record") << ""
                                                                 << "E P"
                                                                 << "Browse"
                                                                 << ""
                                                                 << "~";
    QTest::newRow("edit in edit changes nothing") << "a"
                                                  << "E =q E P"
                                                  << "Browse"
                                                  << "q"
                                                  << "q";
    // E during an insert must neither lose the typed q nor turn the state into Edit.
    QTest::newRow("edit in insert keeps insert") << "a"
                                                 << "I =q E"
                                                 << "Insert"
                                                 << "q"
                                                 << "a";
    QTest::newRow("post in browse does nothing") << "a"
                                                 << "P"
                                                 << "Browse"
                                                 << "a"
                                                 << "a";
    // Closing drops the typed value, where a move would have written it. A closed cursor then
    // gives an empty text for Nome.
    QTest::newRow("close abandons edit") << "a"
                                         << "E =z X"
                                         << "Inactive"
                                         << ""
                                         << "a";
    QTest::newRow("close abandons insert") << "a"
                                           << "I =z X"
                                           << "Inactive"
                                           << ""
                                           << "a";
    QTest::newRow("cancel insert returns to record") << "a,b"
                                                     << "N I =x C"
                                                     << "Browse"
                                                     << "b"
                                                     << "a,b";
    QTest::newRow("cancel edit restores values") << "a"
                                                 << "E =z C"
                                                 << "Browse"
                                                 << "a"
                                                 << "a";
    QTest::newRow("delete moves to following") << "a,b,c"
                                               << "N D"
                                               << "Browse"
                                               << "c"
                                               << "a,c";
    // No record follows b, so the cursor falls back to the one before it.
    QTest::newRow("delete last moves to new last") << "a,b"
                                                   << "L D"
                                                   << "Browse"
                                                   << "a"
                                                   << "a";
    // D during an insert discards only the unsaved record; the stored a stays and becomes current
    // again.
    QTest::newRow("delete abandons insert") << "a"
                                            << "I =x D"
                                            << "Browse"
                                            << "a"
                                            << "a";
    // A move with nowhere to go still counts as a success: operations requires true from every
    // step.
    QTest::newRow("prior on first stays") << "a,b"
                                          << "R"
                                          << "Browse"
                                          << "a"
                                          << "a,b";
    QTest::newRow("next on last stays") << "a,b"
                                        << "L N"
                                        << "Browse"
                                        << "b"
                                        << "a,b";
}

void TestTableCursorMoves::operations()
{
    QFETCH(QString, initial);
    QFETCH(QString, script);
    QFETCH(QString, state);
    QFETCH(QString, current);
    QFETCH(QString, stored);

    TestDataDir dir;
    CursorReports notices;
    fillBanks(initial);
    TableCursor table("TblBanco.DB");
    // Watching starts before open, so that errors reported while opening are collected too.
    notices.watch(&table);
    QVERIFY(table.open());
    // Steps are parted by spaces and chosen by their first character, so a text set by a script
    // cannot itself hold a space.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        bool ok = true;
        switch (step.at(0).toLatin1()) {
        case 'I':
            ok = table.insert();
            break;
        case 'A':
            ok = table.append();
            break;
        case 'E':
            ok = table.edit();
            break;
        case 'P':
            ok = bool(table.post());
            break;
        case 'C':
            // Neither cancel nor close has its result checked; ok stays true for them.
            table.cancel();
            break;
        case 'D':
            ok = table.remove();
            break;
        case 'X':
            table.close();
            break;
        case 'F':
            ok = table.first();
            break;
        case 'N':
            ok = table.next();
            break;
        case 'R':
            ok = table.prior();
            break;
        case 'L':
            ok = table.last();
            break;
        case '=':
            // Everything after the sign is the value: =x sets Nome to x.
            ok = table.setValue("Nome", step.mid(1));
            break;
        default:
            // QFAIL leaves the test at once, so a mistyped script cannot pass by having a step
            // ignored.
            QFAIL("unknown step");
        }
        QVERIFY2(ok, qPrintable(step));
    }
    QCOMPARE(stateName(table.state()), state);
    QCOMPARE(table.value("Nome").toString(), current);
    QCOMPARE(storedNames(), stored);
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursorMoves::insertsKeepTheirPlace()
{
    // Many records inserted into the same gap use up the room between two positions; the
    // order must still hold.
    TestDataDir dir;
    fillBanks("first,last");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QStringList expected = {"first"};
    // Every pass returns to the record named last and inserts ahead of it, so the numbers line up
    // in rising order: first, 0, 1, up to 79, last. If each position were simply the middle of the
    // gap, a double would run out of distinct values before 80 passes.
    for (int i = 0; i < 80; ++i) {
        QVERIFY(table.last());
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Nome", QString::number(i)));
        QVERIFY(table.post());
        expected << QString::number(i);
    }
    expected << "last";
    QCOMPARE(storedNames(), expected.join(','));
}

void TestTableCursorMoves::bofAndEof()
{
    TestDataDir dir;
    fillBanks("a,b,c");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QVERIFY(table.bof());
    QVERIFY(!table.eof());
    QStringList walked;
    // Standing on the last record is not yet eof; only a next that finds nothing more sets it.
    // Were eof true on reaching c, the loop would end without collecting c.
    while (!table.eof()) {
        walked << table.value("Nome").toString();
        QVERIFY(table.next());
    }
    QCOMPARE(walked, QStringList({"a", "b", "c"}));
    // Record numbers count from 0, and the next that ran off the end left the cursor on c, record
    // 2.
    QCOMPARE(table.recNo(), 2);
    QVERIFY(table.first());
    QVERIFY(table.bof());

    TableCursor empty("TblChRecebido.DB");
    QVERIFY(empty.open());
    // With no records both ends hold at once, and there is no current record, hence the number -1.
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.recNo(), -1);
    QCOMPARE(empty.recordCount(), 0);
}

void TestTableCursorMoves::setValueNeedsEditState()
{
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    // Outside an edit or insert the value is refused: the call returns false, exactly one error is
    // reported, and both the state and the stored record stay as they were.
    QVERIFY(!table.setValue("Nome", "b"));
    QCOMPARE(notices.errors.size(), 1);
    QCOMPARE(table.state(), TableCursor::Browse);
    QCOMPARE(storedNames(), QString("a"));
}

void TestTableCursorMoves::insertsInOnePlaceMoveFewNeighbours()
{
    // 200 records inserted one before the other in the middle of 1000 use up the room between
    // two positions many times over; each time only records near the place move.
    TestDataDir dir;
    QStringList statements = {"BEGIN"};
    // Each record's name repeats its starting position, r7 at 7, so the query at the end can tell
    // which records were moved.
    for (int i = 1; i <= 1000; ++i)
        statements
            << QString("INSERT INTO \"TblBanco\" (_ordem, \"Nome\") VALUES (%1, 'r%1')").arg(i);
    statements << "COMMIT";
    m_engine.sql("TblBanco.DB", statements);

    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    // Counting from 0, record 500 is r501, so the inserts go between r500 and r501.
    QVERIFY(table.moveTo(500));
    QStringList expected;
    for (int i = 1; i <= 500; ++i)
        expected << QString("r%1").arg(i);
    // After a post the new record is the current one, so the next insert goes ahead of it: n1
    // before n0, n2 before n1. The names therefore run downwards, from n199 next to r500 to n0
    // next to r501.
    for (int i = 0; i < 200; ++i) {
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Nome", QString("n%1").arg(i)));
        QVERIFY(table.post());
    }
    for (int i = 199; i >= 0; --i)
        expected << QString("n%1").arg(i);
    for (int i = 501; i <= 1000; ++i)
        expected << QString("r%1").arg(i);
    QCOMPARE(storedNames(), expected.join(','));
    // Counts the original records whose position no longer equals the number in their name; for
    // r501, substr from the second character gives 501. The n records are left out, as their names
    // carry no position.
    const QList<QVariantList> moved = m_engine.sql(
        "TblBanco.DB", {"SELECT count(*) FROM \"TblBanco\" WHERE \"Nome\" LIKE 'r%' "
                        "AND _ordem <> CAST(substr(\"Nome\", 2) AS DOUBLE PRECISION)"});
    // The limit covers all 200 inserts together. Renumbering the whole table whenever the gap ran
    // out would displace far more of the 1000 records.
    QVERIFY2(moved.first().first().toInt() < 100, qPrintable(moved.first().first().toString()));
}

// A walk over many blocks of records, forth and back, with the record being edited at a block's
// end: every record keeps its own values, the one in edit keeps the typed one until it is written.
void TestTableCursorMoves::longWalksKeepEveryValue()
{
    TestDataDir dir;
    CursorReports notices;
    // Position, Codigo, the number in Nome and the record number are all the same i, from 0 to
    // 999, so a value taken from the wrong record shows at once.
    m_engine.sql("TblBanco.DB",
                 {"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                  "INSERT INTO \"TblBanco\" (_ordem, \"Codigo\", \"Nome\") "
                  "SELECT i, i, 'b' || i FROM n"});
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    for (int row = 0; row < 1000; ++row) {
        QCOMPARE(table.value("Nome").toString(), QString("b%1").arg(row));
        // Counting from 0, row 255 is the 256th record, the block's end at which the edit is
        // opened.
        if (row == 255) {
            QVERIFY(table.edit());
            QVERIFY(table.setValue("Nome", "editado"));
            // Reading a record far away while the edit is open must neither move the cursor nor
            // lose the typed text, which the next comparison confirms.
            QCOMPARE(table.valueAt(700, table.fieldIndex("Nome")).toString(), QString("b700"));
            QCOMPARE(table.value("Nome").toString(), QString("editado"));
        }
        // At row 255 this call also writes the open edit. At row 999 it stays on the last record
        // and still returns true, which sets eof.
        QVERIFY(table.next());
    }
    QVERIFY(table.eof());
    // The way back starts on record 999, where the last next left the cursor. Comparing Codigo as
    // well as Nome shows that the changed record kept its other field.
    for (int row = 999; row >= 0; --row) {
        QCOMPARE(table.value("Codigo").toInt(), row);
        QCOMPARE(table.value("Nome").toString(),
                 row == 255 ? QString("editado") : QString("b%1").arg(row));
        QVERIFY(table.prior());
    }
    QCOMPARE(notices.errors, QStringList());
}
// The main function made here creates a QCoreApplication, so the tests run without a display. The
// moc file is included because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestTableCursorMoves)
#include "tst_tablecursormoves.moc"
