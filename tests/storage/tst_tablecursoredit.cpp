// Editing and posting: the fields' rules, values read back as written, the amount's words
// written with it, typed text kept from the SQL, the cursors of one program seeing each other's
// writes, and a post against another writer of the table. Run on both engines.
#include "BankNames.h"
#include "CursorReports.h"
#include "EngineFixture.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "core/Money.h"
#include "storage/TableCursor.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QtTest>

#include <future>
#include <thread>

class TestTableCursorEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_engine.init(); }
    void cleanup() { m_engine.cleanup(); }
    void fieldRules();
    void valuesSurviveReopen();
    void writesInOrder();
    void cursorsShareATable();
    void typedTextNeverBecomesSql();
    void cursorsOfOneProgramSeeEachOthersWrites_data();
    void cursorsOfOneProgramSeeEachOthersWrites();
    void lockedTableIsReportedAndKept();
    void busyTableIsWaitedFor();

private:
    EngineFixture m_engine;
};

void TestTableCursorEdit::initTestCase()
{
    const QString unavailable = m_engine.start();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

void TestTableCursorEdit::fieldRules()
{
    TestDataDir dir;
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QVERIFY(table.insert());
    QVERIFY(table.setValue("Agencia", "12345678"));
    QVERIFY(table.setValue("Nominal", ""));
    QVERIFY(table.setValue("Codigo", ""));
    QVERIFY(table.setValue("Emissao", QDateTime(QDate(2026, 12, 22), QTime(15, 30))));
    QCOMPARE(table.asFloat("Valor"), 0.0);
    QVERIFY(table.post());

    TableCursor reader("TblChEmitido.DB");
    QVERIFY(reader.open());
    QCOMPARE(reader.value("Agencia").toString(), QString("123456"));
    QVERIFY(reader.value("Nominal").isNull());
    QVERIFY(reader.value("Codigo").isNull());
    QVERIFY(reader.value("Valor").isNull());
    QCOMPARE(reader.asFloat("Valor"), 0.0);
    QCOMPARE(reader.value("Emissao"), QVariant(QDate(2026, 12, 22)));
}

void TestTableCursorEdit::valuesSurviveReopen()
{
    TestDataDir dir;
    {
        TableCursor table("TblChEmitido.db");
        QVERIFY(table.open());
        QVERIFY(table.insert());
        QVERIFY(table.setValue("Codigo", 7));
        QVERIFY(table.setValue("Banco", "Banco do Povo"));
        QVERIFY(table.setValue("Emissao", QDate(2026, 2, 28)));
        QVERIFY(table.setValue("Valor", 1500.5));
        QVERIFY(table.setValue("Cidade", "São Paulo"));
        QVERIFY(table.post());
    }
    TableCursor table("TblChEmitido.db");
    QVERIFY(table.open());
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.value("Codigo"), QVariant(7));
    QCOMPARE(table.value("Banco"), QVariant("Banco do Povo"));
    QCOMPARE(table.value("Emissao"), QVariant(QDate(2026, 2, 28)));
    QCOMPARE(table.value("Valor").value<Money>(), Money::fromCents(150050));
    QCOMPARE(table.value("Cidade"), QVariant("São Paulo"));
}

// Records appended and inserted in the middle keep their order, and an issued check's amount
// has its words written with it.
void TestTableCursorEdit::writesInOrder()
{
    TestDataDir dir;
    TableCursor writer(QStringLiteral("TblChEmitido.db"));
    QVERIFY2(writer.open(), qPrintable(writer.lastError()));
    for (const int code : {1, 3}) {
        QVERIFY(writer.append());
        QVERIFY(writer.setValue("Codigo", code));
        QVERIFY(writer.setValue("Valor", 1500.0));
        QVERIFY(writer.setValue("Emissao", QDate(2026, 12, 25)));
        QVERIFY(writer.post());
    }
    // Inserted before the last record, it stays between the two.
    QVERIFY(writer.last());
    QVERIFY(writer.insert());
    QVERIFY(writer.setValue("Codigo", 2));
    QVERIFY(writer.setValue("Nominal", "Fulano de Tal"));
    QVERIFY(writer.post());

    TableCursor reader(QStringLiteral("TblChEmitido.DB"));
    QVERIFY2(reader.open(), qPrintable(reader.lastError()));
    QCOMPARE(reader.recordCount(), 3);
    QCOMPARE(reader.fieldValues("Codigo"), QVariantList({1, 2, 3}));
    QVERIFY(reader.first());
    QCOMPARE(reader.value("Valor").value<Money>(), Money::fromCents(150000));
    QCOMPARE(reader.value("ValorExtenso").toString(),
             QStringLiteral("Um Mil,  e Quinhentos Reais."));
    QCOMPARE(reader.value("Emissao").toDate(), QDate(2026, 12, 25));
    QVERIFY(reader.next());
    QCOMPARE(reader.value("Nominal").toString(), QStringLiteral("Fulano de Tal"));
    QVERIFY(reader.value("Valor").isNull());
}

void TestTableCursorEdit::cursorsShareATable()
{
    TestDataDir dir;
    TableCursor window("TblChEmitido.db");
    TableCursor report("TblChEmitido.DB");
    QVERIFY(window.open());
    QVERIFY(report.open());
    QCOMPARE(report.recordCount(), 0);
    QVERIFY(window.insert());
    QVERIFY(window.setValue("Nominal", "Fulano"));
    QVERIFY(window.post());
    QVERIFY(report.first());
    QCOMPARE(report.recordCount(), 1);
    QCOMPARE(report.value("Nominal"), QVariant("Fulano"));

    // A change to a record the other cursor already shows is seen on its next read too.
    QVERIFY(window.edit());
    QVERIFY(window.setValue("Nominal", "Beltrano"));
    QVERIFY(window.post());
    QVERIFY(report.first());
    QCOMPARE(report.value("Nominal"), QVariant("Beltrano"));
}

void TestTableCursorEdit::typedTextNeverBecomesSql()
{
    TestDataDir dir;
    const QString hostile = "x'); DROP TABLE \"TblBanco\"; --";
    fillBanks(hostile);
    QCOMPARE(storedNames(), hostile);
}

void TestTableCursorEdit::cursorsOfOneProgramSeeEachOthersWrites_data()
{
    // Banks a, b, c, with b stored so close after a that nothing fits between them: a record
    // inserted there gives its neighbours new places.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inserção com novos lugares") << "insert"
                                                << "a,x,b,c";
    QTest::newRow("inclusão no fim") << "append"
                                     << "a,b,c,x";
    QTest::newRow("exclusão") << "delete"
                              << "a,c";
    QTest::newRow("alteração") << "edit"
                               << "a,x,c";
}

// Two cursors on one table in one program, both holding the shared order: what either writes is
// seen by the other at its next reading and by a cursor opened after it, never an order read
// before the write.
void TestTableCursorEdit::cursorsOfOneProgramSeeEachOthersWrites()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);

    TestDataDir dir;
    CursorReports notices;
    m_engine.sql("TblBanco.DB", {"INSERT INTO \"TblBanco\" (_ordem, \"Nome\") VALUES (1, 'a'), "
                                 "(1.0000000000000002, 'b'), (2, 'c')"});
    TableCursor one("TblBanco.DB");
    notices.watch(&one);
    TableCursor two("TblBanco.DB");
    notices.watch(&two);
    QVERIFY(one.open());
    QVERIFY(two.open());
    QCOMPARE(cursorNames(two), QString("a,b,c"));
    QVERIFY(one.moveTo(1));
    if (change == "delete") {
        QVERIFY(one.remove());
    } else {
        QVERIFY(change == "insert" ? one.insert() : change == "append" ? one.append() : one.edit());
        QVERIFY(one.setValue("Nome", "x"));
        QVERIFY(one.post());
    }
    QCOMPARE(cursorNames(one), expected);
    QCOMPARE(storedNames(), expected);
    QVERIFY(two.refresh());
    QCOMPARE(cursorNames(two), expected);
    {
        TableCursor later("TblBanco.DB");
        notices.watch(&later);
        QVERIFY(later.open());
        QCOMPARE(cursorNames(later), expected);
    }

    // And the other way round.
    QVERIFY(two.append());
    QVERIFY(two.setValue("Nome", "y"));
    QVERIFY(two.post());
    QVERIFY(one.refresh());
    QCOMPARE(cursorNames(one), expected + ",y");
    TableCursor later("TblBanco.DB");
    notices.watch(&later);
    QVERIFY(later.open());
    QCOMPARE(cursorNames(later), expected + ",y");
    QCOMPARE(notices.errors, QStringList());
}

void TestTableCursorEdit::lockedTableIsReportedAndKept()
{
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nome", "b"));
    {
        QSqlDatabase other = m_engine.connection("locker", "TblBanco.DB");
        QVERIFY(other.isOpen());
        QSqlQuery lock(other);
        for (const QString &statement : m_engine.exclusiveLock("TblBanco"))
            QVERIFY(lock.exec(statement));
        QVERIFY(!table.post());
        QVERIFY(lock.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains("em uso"), qPrintable(notices.errors.first()));
    QCOMPARE(table.state(), TableCursor::Edit);
    QCOMPARE(table.value("Nome"), QVariant("b"));
    QVERIFY(table.post());
    QCOMPARE(storedNames(), QString("b"));
}

void TestTableCursorEdit::busyTableIsWaitedFor()
{
    // Another program holds the write lock for a moment; the save waits for it instead of
    // failing at once.
    TestDataDir dir;
    CursorReports notices;
    fillBanks("a");
    TableCursor table("TblBanco.DB");
    notices.watch(&table);
    QVERIFY(table.open());
    QVERIFY(table.edit());
    QVERIFY(table.setValue("Nome", "b"));
    std::promise<void> locked;
    // On SQLite BEGIN IMMEDIATE takes the write lock; on the server the UPDATE takes it.
    const QString begin = EngineFixture::onServer() ? "BEGIN" : "BEGIN IMMEDIATE";
    std::thread other([&locked, &begin, this] {
        {
            QSqlDatabase db = m_engine.connection("holder", "TblBanco.DB");
            QSqlQuery query(db);
            query.exec(begin);
            query.exec("UPDATE \"TblBanco\" SET \"Cidade\" = 'outra'");
            locked.set_value();
            QThread::msleep(500);
            query.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("holder");
    });
    locked.get_future().wait();
    const bool posted = bool(table.post());
    other.join();
    QVERIFY(posted);
    QCOMPARE(notices.errors, QStringList());
    QCOMPARE(storedNames(), QString("b"));
    QCOMPARE(TableContents::stored("TblBanco.DB", "Cidade"), QString("outra"));
}
QTEST_GUILESS_MAIN(TestTableCursorEdit)
#include "tst_tablecursoredit.moc"
