// The table's order read ahead on threads of its own, as at start-up, and shared by the cursors
// of this program: SQLite's alone, as the server's cursors read their order each for itself.
#include "BankNames.h"
#include "CursorReports.h"
#include "EngineFixture.h"
#include "TestDataDir.h"
#include "storage/IdSnapshot.h"
#include "storage/TableCursor.h"

#include <QtTest>

class TestTableCursorReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void orderReadAheadIsTakenOnlyIfNobodyWrote_data();
    void orderReadAheadIsTakenOnlyIfNobodyWrote();
    void cursorOpenedWhileTheOrderIsReadAhead_data();
    void cursorOpenedWhileTheOrderIsReadAhead();
    void orderReadAheadKeepsPositionsOfOtherPrograms_data();
    void orderReadAheadKeepsPositionsOfOtherPrograms();

private:
    // Never started: the tables of the case's data folder.
    EngineFixture m_engine;
};

void TestTableCursorReadAhead::orderReadAheadIsTakenOnlyIfNobodyWrote_data()
{
    QTest::addColumn<bool>("slices");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    const QList<std::tuple<const char *, QString, QString>> changes = {
        {"ninguém grava", QString(), "a,b,c"},
        {"inserção",
         "INSERT INTO TblBanco (_ordem, Nome) SELECT _ordem + 0.5, 'x' FROM TblBanco "
         "WHERE Nome = 'a'",
         "a,x,b,c"},
        {"exclusão", "DELETE FROM TblBanco WHERE Nome = 'b'", "a,c"},
        {"nova ordem", "UPDATE TblBanco SET _ordem = 0 WHERE Nome = 'c'", "c,a,b"},
    };
    for (const bool slices : {false, true}) {
        for (const auto &[name, statement, expected] : changes) {
            QTest::addRow("%s, %s", name, slices ? "em fatias" : "de uma vez")
                << slices << statement << expected;
        }
    }
}

// The order read ahead on threads of its own, as at start-up, while another connection may
// commit a change: a cursor opened after it holds the table as it is now, whether the reading
// ended before the change or after it. Positions far apart have the order read in two slices,
// b at the start of the second.
void TestTableCursorReadAhead::orderReadAheadIsTakenOnlyIfNobodyWrote()
{
    QFETCH(bool, slices);
    QFETCH(QString, statement);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    fillBanks("a,b,c");
    if (slices)
        m_engine.sql("TblBanco.DB", {"UPDATE TblBanco SET _ordem = _ordem * 15000"});
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    snapshot->readAhead("TblBanco");
    if (!statement.isEmpty())
        m_engine.sql("TblBanco.DB", {statement});
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QCOMPARE(cursorNames(table), expected);
    QCOMPARE(storedNames(), expected);
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursorReadAhead::cursorOpenedWhileTheOrderIsReadAhead_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("count");
    QTest::newRow("nada") << QString() << 600;
    QTest::newRow("inclusão no fim")
        << QString("INSERT INTO TblBanco (_ordem, Nome) VALUES (1e9, 'x')") << 601;
    QTest::newRow("exclusão no começo") << QString("DELETE FROM TblBanco WHERE Nome = 'b1'") << 599;
}

// A cursor opened while a large table's order is still read ahead, as the windows made at
// start-up are, reads only its first records at once and the rest when a record past them is
// asked for; another program writing meanwhile leaves it with the order as it stands then.
void TestTableCursorReadAhead::cursorOpenedWhileTheOrderIsReadAhead()
{
    QFETCH(QString, statement);
    QFETCH(int, count);
    TestDataDir dir;
    CursorReports notices;
    QStringList names;
    for (int i = 1; i <= 600; ++i)
        names << QString("b%1").arg(i);
    fillBanks(names.join(','));
    // Positions far apart, so that the order is read in slices.
    m_engine.sql("TblBanco.DB", {"UPDATE TblBanco SET _ordem = _ordem * 1000"});
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    QVERIFY(snapshot->readAhead("TblBanco"));
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QCOMPARE(table.value("Nome").toString(), QString("b1"));
    if (!statement.isEmpty())
        m_engine.sql("TblBanco.DB", {statement});
    QVERIFY(table.refresh());
    QCOMPARE(table.recordCount(), count);
    QCOMPARE(cursorNames(table), storedNames());
    QVERIFY(table.last());
    QCOMPARE(table.recNo(), count - 1);
    QCOMPARE(table.value("Nome").toString(), storedNames().section(',', -1));
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursorReadAhead::orderReadAheadKeepsPositionsOfOtherPrograms_data()
{
    // Positions no cursor makes, written by another program, set on banks a to d.
    QTest::addColumn<QStringList>("positions");
    QTest::newRow("infinitas") << QStringList{"-9e999", "1", "9e999", "2e999"};
    QTest::newRow("infinita e texto") << QStringList{"-9e999", "1", "2", "'z'"};
    QTest::newRow("todas infinitas") << QStringList{"9e999", "9e999", "9e999", "9e999"};
}

// The order read ahead, in slices or not, holds every record in the order a cursor reads it.
void TestTableCursorReadAhead::orderReadAheadKeepsPositionsOfOtherPrograms()
{
    QFETCH(QStringList, positions);
    TestDataDir dir;
    fillBanks("a,b,c,d");
    const QString names = "abcd";
    QStringList statements;
    for (int i = 0; i < names.size(); ++i)
        statements << QString("UPDATE TblBanco SET _ordem = %1 WHERE Nome = '%2'")
                          .arg(positions.at(i), names.at(i));
    m_engine.sql("TblBanco.DB", statements);
    const QString expected = storedNames();
    QCOMPARE(expected.size(), 7);
    const std::shared_ptr<IdSnapshot> snapshot = IdSnapshot::forFile(dir.file("TblBanco.DB"));
    snapshot->readAhead("TblBanco");
    TableCursor table("TblBanco.DB");
    QVERIFY(table.open());
    QCOMPARE(cursorNames(table), expected);
}
QTEST_GUILESS_MAIN(TestTableCursorReadAhead)
#include "tst_tablecursorreadahead.moc"
