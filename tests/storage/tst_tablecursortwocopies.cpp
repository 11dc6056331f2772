// Two copies of the program on one table: each its own field, the same field asked, a record
// deleted while the other edits it, both inserting, and a change made by another connection or
// another program seen at the next read. Run on both engines.
#include "BankNames.h"
#include "CursorReports.h"
#include "EngineFixture.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "storage/TableCursor.h"

#include <QtTest>

class TestTableCursorTwoCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_engine.init(); }
    void cleanup() { m_engine.cleanup(); }
    void twoCopies_data();
    void twoCopies();
    void cursorOpenedAfterAnotherProgramWroteSeesIt();
    void othersChangesAreSeenAtTheNextRead_data();
    void othersChangesAreSeenAtTheNextRead();

private:
    EngineFixture m_engine;
};

void TestTableCursorTwoCopies::initTestCase()
{
    const QString unavailable = m_engine.start();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

void TestTableCursorTwoCopies::twoCopies_data()
{
    // A bank "Banco" of "Rua A", "Velha", "SP" is open in two copies. The first does its step and
    // saves, then the second does its own and saves, answering the question (if any) with answer.
    // Steps: field=value edits, "delete" deletes, "insert" appends a bank of the copy's letter.
    // The first copy is a cursor on a connection of its own, or another program.
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("saved");
    // The fields asked about, one entry per question (none named for a deleted record).
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("secondShows");

    const struct
    {
        const char *name;
        const char *first;
        const char *second;
        bool answer;
        bool saved;
        QStringList questions;
        const char *stored;
        const char *secondShows;
    } cases[] = {
        {"different fields",
         "Cidade=Rio",
         "Estado=RJ",
         false,
         true,
         {},
         "Banco|Rio|RJ|Rua A",
         "Rio"},
        {"same field, saved over",
         "Cidade=Rio",
         "Cidade=Recife",
         true,
         true,
         {"Cidade"},
         "Banco|Recife|SP|Rua A",
         "Recife"},
        {"same field, discarded",
         "Cidade=Rio",
         "Cidade=Recife",
         false,
         false,
         {"Cidade"},
         "Banco|Rio|SP|Rua A",
         "Rio"},
        {"deleted, saved again",
         "delete",
         "Cidade=Recife",
         true,
         true,
         {""},
         "Banco|Recife|SP|Rua A",
         "Recife"},
        {"deleted, discarded", "delete", "Cidade=Recife", false, false, {""}, "|||", ""},
        {"both inserting",
         "insert",
         "insert",
         false,
         true,
         {},
         "Banco,A,B|Velha,~,~|SP,~,~|Rua A,~,~",
         ""},
    };
    for (const bool otherProcess : {false, true}) {
        for (const auto &c : cases) {
            QTest::addRow("%s%s", c.name, otherProcess ? ", another program" : "")
                << otherProcess << QString(c.first) << QString(c.second) << c.answer << c.saved
                << c.questions << QString(c.stored) << QString(c.secondShows);
        }
    }
}

void TestTableCursorTwoCopies::twoCopies()
{
    QFETCH(bool, otherProcess);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, answer);
    QFETCH(bool, saved);
    QFETCH(QStringList, questions);
    QFETCH(QString, stored);
    QFETCH(QString, secondShows);

    TestDataDir dir;
    TableContents::fill(
        "TblBanco.DB",
        {{{"Nome", "Banco"}, {"Endereço", "Rua A"}, {"Cidade", "Velha"}, {"Estado", "SP"}}});
    CursorReports notices;
    notices.answers = {answer};
    TableCursor one("TblBanco.DB");
    notices.watch(&one);
    TableCursor two("TblBanco.DB");
    notices.watch(&two);
    QVERIFY(one.open());
    QVERIFY(two.open());
    const auto step = [](TableCursor &copy, const QString &what, const QString &letter) {
        if (what == "delete")
            return copy.remove();
        if (what == "insert")
            return copy.append() && copy.setValue("Nome", letter) && copy.post();
        return copy.edit() && copy.setValue(what.section('=', 0, 0), what.section('=', 1)) &&
               copy.post();
    };
    if (otherProcess) {
        // The same step as statements of another program.
        QString statement = QString("UPDATE \"TblBanco\" SET \"%1\" = '%2'")
                                .arg(first.section('=', 0, 0), first.section('=', 1));
        if (first == "delete")
            statement = "DELETE FROM \"TblBanco\"";
        else if (first == "insert")
            statement = "INSERT INTO \"TblBanco\" (_ordem, \"Nome\") SELECT max(_ordem) + 1, 'A' "
                        "FROM \"TblBanco\"";
        m_engine.otherProgram(SQL_CHILD, "TblBanco.DB", {statement});
    } else {
        QVERIFY(step(one, first, "A"));
    }
    QCOMPARE(step(two, second, "B"), saved);

    QCOMPARE(notices.questions, questions);
    QCOMPARE(notices.errors, QStringList());
    QCOMPARE(two.state(), TableCursor::Browse);
    QCOMPARE(two.value("Cidade").toString(), secondShows);
    QCOMPARE(QStringList({TableContents::stored("TblBanco.DB", "Nome"),
                          TableContents::stored("TblBanco.DB", "Cidade"),
                          TableContents::stored("TblBanco.DB", "Estado"),
                          TableContents::stored("TblBanco.DB", "Endereço")})
                 .join('|'),
             stored);
}

void TestTableCursorTwoCopies::cursorOpenedAfterAnotherProgramWroteSeesIt()
{
    // Cursors opened one after the other share the table's order only while nobody writes.
    TestDataDir dir;
    fillBanks("a,b");
    TableCursor first("TblBanco.DB");
    QVERIFY(first.open());
    m_engine.sql("TblBanco.DB",
                 {"INSERT INTO \"TblBanco\" (_ordem, \"Nome\") VALUES (0.5, 'antes')"});
    TableCursor second("TblBanco.DB");
    QVERIFY(second.open());
    QCOMPARE(second.recordCount(), 3);
    QCOMPARE(second.value("Nome").toString(), QString("antes"));
    TableCursor third("TblBanco.DB");
    QVERIFY(third.open());
    QCOMPARE(third.recordCount(), 3);
    QVERIFY(third.last());
    QVERIFY(third.append());
    QVERIFY(third.setValue("Nome", "depois"));
    QVERIFY(third.post());
    TableCursor fourth("TblBanco.DB");
    QVERIFY(fourth.open());
    QCOMPARE(fourth.recordCount(), 4);
    QVERIFY(first.last());
    QCOMPARE(first.recordCount(), 4);
    QCOMPARE(first.value("Nome").toString(), QString("depois"));
}

void TestTableCursorTwoCopies::othersChangesAreSeenAtTheNextRead_data()
{
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    const QList<std::tuple<const char *, QString, QString>> changes = {
        {"inserção", "INSERT INTO \"TblBanco\" (_ordem, \"Nome\") VALUES (1.5, 'x')", "a,x,b,c"},
        {"exclusão", "DELETE FROM \"TblBanco\" WHERE \"Nome\" = 'b'", "a,c"},
        {"nova ordem", "UPDATE \"TblBanco\" SET _ordem = 0 WHERE \"Nome\" = 'c'", "c,a,b"},
        {"alteração", "UPDATE \"TblBanco\" SET \"Nome\" = 'B' WHERE \"Nome\" = 'b'", "a,B,c"},
    };
    for (const bool otherProcess : {false, true}) {
        for (const auto &[name, statement, expected] : changes) {
            QTest::addRow("%s, %s", name, otherProcess ? "outro processo" : "outra conexão")
                << otherProcess << statement << expected;
        }
    }
}

// Two cursors of this program share the table's order; a change committed by another connection
// or another program is seen by both at their next reading, and by a cursor opened after it.
void TestTableCursorTwoCopies::othersChangesAreSeenAtTheNextRead()
{
    QFETCH(bool, otherProcess);
    QFETCH(QString, statement);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    fillBanks("a,b,c");
    TableCursor window("TblBanco.DB");
    notices.watch(&window);
    TableCursor report("TblBanco.DB");
    notices.watch(&report);
    QVERIFY(window.open());
    QVERIFY(report.open());
    QCOMPARE(cursorNames(window), QString("a,b,c"));
    QCOMPARE(cursorNames(report), QString("a,b,c"));
    if (otherProcess)
        m_engine.otherProgram(SQL_CHILD, "TblBanco.DB", {statement});
    else
        m_engine.sql("TblBanco.DB", {statement});
    COMPARE_AFTER_NOTICE(window.refresh() ? cursorNames(window) : QString("<not read>"), expected);
    COMPARE_AFTER_NOTICE(report.first() ? cursorNames(report) : QString("<not read>"), expected);
    TableCursor later("TblBanco.DB");
    notices.watch(&later);
    QVERIFY(later.open());
    QCOMPARE(cursorNames(later), expected);
    QCOMPARE(notices.errors, QStringList());
}
QTEST_GUILESS_MAIN(TestTableCursorTwoCopies)
#include "tst_tablecursortwocopies.moc"
