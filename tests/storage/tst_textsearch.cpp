// Find in SQL, on the engine the fixture gives: the records on either side of where it starts,
// many of them, compared without regard to accents, letter case or the kind of space.
#include "EngineFixture.h"
#include "TestDataDir.h"
#include "core/TextMatch.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"
#include "storage/TextSearch.h"

#include <QtTest>

// Fills a bank table with 2,500 numbered records and checks which record id a text search returns
// from a given start and direction. The engine is started once, and its init and cleanup run
// around each data row, so every search works on a table the test fills itself. Each row gives the
// start, direction, text and expected id, with -1 standing for no start record or no match.
class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_engine.init(); }
    void cleanup() { m_engine.cleanup(); }
    void goesThroughTheTable_data();
    void goesThroughTheTable();

private:
    EngineFixture m_engine;
};

void TestTextSearch::initTestCase()
{
    const QString unavailable = m_engine.start();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

void TestTextSearch::goesThroughTheTable_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("found");

    // 2 500 banks, ids and order 1 to 2 500; the 1 200th and the 2 400th match.
    QTest::newRow("from nowhere, forward") << qint64(-1) << true << "SAO TOME" << qint64(1200);
    QTest::newRow("from nowhere, back") << qint64(-1) << false << "sao tome" << qint64(2400);
    QTest::newRow("past many records") << qint64(5) << true << "São Tomé" << qint64(1200);
    QTest::newRow("the next one") << qint64(1200) << true << "tome" << qint64(2400);
    QTest::newRow("round past the end") << qint64(2400) << true << "tome" << qint64(1200);
    QTest::newRow("back past many records") << qint64(2300) << false << "tome" << qint64(1200);
    QTest::newRow("back round past the start") << qint64(1100) << false << "tome" << qint64(2400);
    // Names end right after their number, so the trailing space keeps this from matching "Banco 7"
    // as well as "Banco 70".
    QTest::newRow("only itself") << qint64(7) << true << "banco 7 " << qint64(-1);
    // The starting record is itself a candidate: the search goes round the table and ends on 1007,
    // the one match.
    QTest::newRow("itself last") << qint64(1007) << true << "banco 1007" << qint64(1007);
    QTest::newRow("none") << qint64(5) << true << "nenhum" << qint64(-1);
}

void TestTextSearch::goesThroughTheTable()
{
    QFETCH(qint64, from);
    QFETCH(bool, next);
    QFETCH(QString, text);
    QFETCH(qint64, found);
    TestDataDir dir;
    // Id and order are both i, so an expected id is also the record's position; the fixed ids need
    // a table without these rows.
    m_engine.sql(QStringLiteral("TblBanco.DB"),
                 {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 2500) INSERT INTO \"TblBanco\" (_id, _ordem, \"Nome\") "
                                 "SELECT i, i, CASE WHEN i IN (1200, 2400) THEN 'Cooperativa São "
                                 "Tomé ' || i ELSE 'Banco ' || i END FROM n")});
    TextSearch search(Store::current(), *TableDefinition::find(QStringLiteral("TblBanco.DB")));
    QCOMPARE(search.find(QStringLiteral("Nome"), TextMatch::folded(text), from,
                         next ? TextSearch::Direction::Next : TextSearch::Direction::Previous),
             found);
    // Since -1 is a valid result, the error text tells a plain miss from a failed search.
    QVERIFY2(search.error().isEmpty(), qPrintable(search.error()));
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
