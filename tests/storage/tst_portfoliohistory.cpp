// The checks' histories kept by the portfolio: events all or none, two copies moving the same
// check, taking back the last event, issued checks, a deleted check's history. CTest runs it on
// SQLite and once more on a PostgreSQL server (EngineFixture).
#include "PortfolioFixture.h"

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

// Inherits the fixture privately, so its helpers such as opened(), add() and lastOf() can be
// called directly without the fixture being part of this class's public face.
class TestPortfolioHistory : public QObject, private PortfolioFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots that this class itself declares, so the fixture's three steps are
    // forwarded by hand; without the forwards the checks would start on an unprepared portfolio.
    void initTestCase() { PortfolioFixture::initTestCase(); }
    void init() { PortfolioFixture::init(); }
    void cleanup() { PortfolioFixture::cleanup(); }
    void recordIsAllOrNone();
    void twoCopiesDepositTheSameCheck();
    void undoLast();
    void issuedChecks();
    void deletedCheckTakesItsHistory();
};

// Check b is made "Resgatado" first, so the batch {a, b} holds one check that may be deposited and
// one that may not.
void TestPortfolioHistory::recordIsAllOrNone()
{
    auto portfolio = opened();
    const qint64 a = add(*portfolio, received("000001"));
    const qint64 b = add(*portfolio, received("000002"));
    QString error;
    QVERIFY(portfolio->record({b}, eventOf(Kind::Resgatado), &error));
    QVERIFY(!portfolio->record({a, b}, eventOf(Kind::Depositado), &error));
    QCOMPARE(error, QString("Um cheque \"Resgatado\" não pode ser depositado."));
    // Check a alone could have been deposited. Its lack of a last event shows that the refusal of
    // b kept the whole batch out.
    QVERIFY(!lastOf(*portfolio, a));
    CheckEventRecord deposit = eventOf(Kind::Depositado);
    deposit.conta = 7;
    deposit.obs = "Borderô 1";
    QVERIFY2(portfolio->record({a}, deposit, &error), qPrintable(error));
    QList<CheckEventRecord> events;
    QVERIFY(portfolio->history(a, &events, &error));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).conta, qint64(7));
    QCOMPARE(events.at(0).obs, QString("Borderô 1"));
    // The return has its own date and reason number. The list of checks must then show both beside
    // the last kind, so it has to follow the newest event and not the deposit before it.
    CheckEventRecord returned = eventOf(Kind::Devolvido, QDate(2024, 4, 12));
    returned.motivo = 11;
    QVERIFY(portfolio->record({a}, returned, &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio->checks(&checks, &error));
    QCOMPARE(checks.at(0).last, CheckEvent::Last(Kind::Devolvido));
    QCOMPARE(checks.at(0).motivo, 11);
    QCOMPARE(checks.at(0).lastDate, QDate(2024, 4, 12));
}

// The second copy reads the list while the check has no event, then the first deposits it. The
// refusal must therefore come from what is stored now, not from the list read earlier.
void TestPortfolioHistory::twoCopiesDepositTheSameCheck()
{
    auto first = opened();
    auto second = opened();
    const qint64 id = add(*first, received("000001"));
    QList<PortfolioCheck> seen;
    QString error;
    QVERIFY(second->checks(&seen, &error));
    QVERIFY(!seen.at(0).last);
    QVERIFY(first->record({id}, eventOf(Kind::Depositado), &error));
    QVERIFY(!second->record({id}, eventOf(Kind::Depositado), &error));
    QCOMPARE(error, QString("Um cheque \"Depositado\" não pode ser depositado."));
    QList<CheckEventRecord> events;
    // One event, not two: the refused deposit left nothing behind.
    QVERIFY(first->history(id, &events, &error));
    QCOMPARE(events.size(), 1);
}

void TestPortfolioHistory::undoLast()
{
    auto portfolio = opened();
    auto other = opened();
    const qint64 id = add(*portfolio, received("000001"));
    QString error;
    QVERIFY(portfolio->record({id}, eventOf(Kind::Depositado), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio->checks(&checks, &error));
    // Remembers the event that this copy believes to be the last, before the other copy records a
    // later one.
    const qint64 deposit = checks.at(0).lastEventId;
    QVERIFY(other->record({id}, eventOf(Kind::Compensado), &error));
    // The deposit is no longer the last event: nothing is taken back.
    QVERIFY(!portfolio->undoLast(id, deposit, &error));
    QVERIFY2(error.contains("outra cópia"), qPrintable(error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Compensado));
    QVERIFY(portfolio->checks(&checks, &error));
    // The list was read again, so the id now names the "Compensado" event. Taking it back uncovers
    // the deposit below it.
    QVERIFY(portfolio->undoLast(id, checks.at(0).lastEventId, &error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Depositado));
}

void TestPortfolioHistory::issuedChecks()
{
    // The issued check is written through a table cursor before the portfolio opens, so checks()
    // has to find a record that the portfolio did not add.
    TableCursor cursor("TblChEmitido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue("Nominal", "Fornecedor Ltda"));
    QVERIFY(cursor.setValue("Valor", 99.0));
    QVERIFY(cursor.post());
    auto portfolio = opened(Side::Emitido);
    QList<PortfolioCheck> checks;
    QString error;
    QVERIFY2(portfolio->checks(&checks, &error), qPrintable(error));
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).nominal, QString("Fornecedor Ltda"));
    const qint64 id = checks.at(0).id;
    // A return is refused for an issued check although received ones accept it; "Sustado" is then
    // accepted, so the side decides which kinds are allowed.
    QVERIFY(!portfolio->record({id}, eventOf(Kind::Devolvido), &error));
    QCOMPARE(error, QString("Um cheque emitido não pode ser devolvido."));
    QVERIFY(portfolio->record({id}, eventOf(Kind::Sustado), &error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Sustado));
}

void TestPortfolioHistory::deletedCheckTakesItsHistory()
{
    auto portfolio = opened();
    const qint64 id = add(*portfolio, received("000001", "001235990188520465600003041662"));
    QString error;
    QVERIFY(portfolio->record({id}, eventOf(Kind::Depositado), &error));
    // The check is deleted through a table cursor, with no call to the portfolio, so the history
    // must go without the portfolio being told.
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.remove());
    // A new check may get the same hidden id; it starts without history or data.
    const qint64 again = add(*portfolio, received("000002", "001235990188520465600003041662"));
    QVERIFY(again > 0);
    QList<CheckEventRecord> events;
    QVERIFY(portfolio->history(again, &events, &error));
    QVERIFY(events.isEmpty());
}

QTEST_GUILESS_MAIN(TestPortfolioHistory)
#include "tst_portfoliohistory.moc"
