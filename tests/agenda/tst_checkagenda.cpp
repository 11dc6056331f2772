// The agenda's reading of the two check tables: which checks each period and filter lists, in
// what order, and the sums per day, per kind and for the period.
#include "AgendaFixture.h"
#include "CheckHistory.h"
#include "DataFixture.h"
#include "NoticeRecorder.h"
#include "agenda/AgendaRows.h"
#include "agenda/CheckAgenda.h"
#include "storage/TableCursor.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using Kind = CheckAgenda::Kind;

namespace {

// The codes of one kind's checks in the order the agenda lists them, or an empty text when there
// are none, so a single comparison covers both choice and order.
QString codes(const CheckAgenda &agenda, Kind kind)
{
    QStringList list;
    for (const CheckAgenda::Check &check : agenda.checks(kind))
        list << check.codigo.toString();
    return list.join(',');
}

// Every day as "day of month: received - issued = balance".
QString days(const CheckAgenda &agenda)
{
    QStringList list;
    // The amounts are whole cents and are divided only to be shown: 29050 less 30000 reads "22:
    // 290.50 - 300.00 = -9.50". The month isn't shown, so 1 April appears as day 1.
    for (const CheckAgenda::Day &day : agenda.days())
        list << QString("%1: %2 - %3 = %4")
                    .arg(day.date.day())
                    .arg(day.received / 100.0, 0, 'f', 2)
                    .arg(day.issued / 100.0, 0, 'f', 2)
                    .arg(day.balance() / 100.0, 0, 'f', 2);
    return list.join("; ");
}

} // namespace

// The test tables keep their values in QVariant, so the types used as columns are made known to
// Qt's type system, outside any namespace and ahead of the functions that use them.
Q_DECLARE_METATYPE(CheckAgenda::Filter)
Q_DECLARE_METATYPE(CheckEvent::Side)
Q_DECLARE_METATYPE(CheckEvent::Kind)

class TestCheckAgenda : public DataFixture
{
    Q_OBJECT

private slots:
    void listsAndSums_data();
    void listsAndSums();
    void onlyWhatIsOpen_data();
    void onlyWhatIsOpen();
    void readsAfreshAndNeverWrites();
    void missingTableIsReported();
    void blankDateIsEmpty();
    void earliestDue();
    void moveToMakesTheCheckCurrent();
    void overdueMark_data();
    void overdueMark();
};

// Each row gives a filter and all that must follow from it: the codes of both kinds, the sums of
// every day that has a check, and the two totals. Days without checks don't appear at all.
void TestCheckAgenda::listsAndSums_data()
{
    using namespace AgendaFixture;
    QTest::addColumn<CheckAgenda::Filter>("filter");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("days");
    // In cents.
    QTest::addColumn<qint64>("receivedTotal");
    QTest::addColumn<qint64>("issuedTotal");

    // Received: 100,00 + 10,00 + 250,50 + 40,00 + 1.000,01 = 1.400,51. Issued: 80,25 + 300,00 +
    // 500,00 = 880,25.
    QTest::newRow("seven days back to thirty ahead")
        << CheckAgenda::Filter{day(-7), day(30)} << "1,7,2,4,3"
        << "11,10,12"
        << "15: 0.00 - 80.25 = -80.25; 20: 110.00 - 0.00 = 110.00; "
           "22: 290.50 - 300.00 = -9.50; 28: 1000.01 - 500.00 = 500.01"
        << qint64(140051) << qint64(88025);
    // A start far in the past stands for no start, which brings in check 13, due on 10/12.
    QTest::newRow("overdue and today")
        << CheckAgenda::Filter{QDate(1900, 1, 1), today()} << "1,7,2,4"
        << "13,11,10"
        << "10: 0.00 - 20.00 = -20.00; 15: 0.00 - 80.25 = -80.25; "
           "20: 110.00 - 0.00 = 110.00; 22: 290.50 - 300.00 = -9.50"
        << qint64(40050) << qint64(40025);
    // Both ends of a period belong to it, so the same day given twice is a period of one day.
    QTest::newRow("one day") << CheckAgenda::Filter{today(), today()} << "2,4"
                             << "10"
                             << "22: 290.50 - 300.00 = -9.50" << qint64(29050) << qint64(30000);
    // The 23rd to the 27th, between the checks due on the 22nd and those due on the 28th.
    QTest::newRow("a period without checks") << CheckAgenda::Filter{day(1), day(5)} << ""
                                             << ""
                                             << "" << qint64(0) << qint64(0);
    // An end before the start is no error: the reading succeeds and lists nothing.
    QTest::newRow("period the wrong way round") << CheckAgenda::Filter{day(30), day(-7)} << ""
                                                << ""
                                                << "" << qint64(0) << qint64(0);
    QTest::newRow("bank, case and accents ignored")
        << CheckAgenda::Filter{day(-7), day(30), "itau"} << "7,2,4"
        << ""
        << "20: 10.00 - 0.00 = 10.00; 22: 290.50 - 0.00 = 290.50" << qint64(30050) << qint64(0);
    // Unlike the payee, the bank is not searched for a part of its name, so this doesn't find
    // Banco do Brasil.
    QTest::newRow("bank is the whole name") << CheckAgenda::Filter{day(-7), day(30), "Banco"} << ""
                                            << ""
                                            << "" << qint64(0) << qint64(0);
    // The typed text has the cedilla but not the tilde, and still finds both José Conceição and
    // Conceicao Ltda.
    QTest::newRow("payee contains, accents ignored")
        << CheckAgenda::Filter{day(-7), day(30), {}, "CONCEIÇAO"} << "1,7"
        << ""
        << "20: 110.00 - 0.00 = 110.00" << qint64(11000) << qint64(0);
    QTest::newRow("payee in issued checks")
        << CheckAgenda::Filter{day(-7), day(30), {}, "sao jose"} << ""
        << "12"
        << "28: 0.00 - 500.00 = -500.00" << qint64(0) << qint64(50000);
    // Checks 1 and 10 are for exactly the two limits, 100,00 and 300,00.
    QTest::newRow("amount from and to, both included")
        << CheckAgenda::Filter{day(-7), day(30), {}, {}, 100.0, 300.0} << "1,2"
        << "10"
        << "20: 100.00 - 0.00 = 100.00; 22: 250.50 - 300.00 = -49.50" << qint64(35050)
        << qint64(30000);
    // A limit with cents must not lose the check it equals: 1000.01 counts as 100001 cents on both
    // sides of the comparison.
    QTest::newRow("amount compared in cents")
        << CheckAgenda::Filter{day(-7), day(30), {}, {}, 1000.01, std::nullopt} << "3"
        << ""
        << "28: 1000.01 - 0.00 = 1000.01" << qint64(100001) << qint64(0);
    QTest::newRow("amount up to") << CheckAgenda::Filter{day(-7), day(30),      {},
                                                         {},      std::nullopt, 40.0}
                                  << "7,4"
                                  << ""
                                  << "20: 10.00 - 0.00 = 10.00; 22: 40.00 - 0.00 = 40.00"
                                  << qint64(5000) << qint64(0);
    // Each filter has something to keep out: Pedro's check 3 is at Caixa and has an o but is over
    // 600, and check 10, Aluguel, has no o. Checks 13 and 12 pass, for 20,00 and 500,00.
    QTest::newRow("all filters together")
        << CheckAgenda::Filter{day(-30), day(30), "caixa", "o", 10.0, 600.0} << ""
        << "13,12"
        << "10: 0.00 - 20.00 = -20.00; 28: 0.00 - 500.00 = -500.00" << qint64(0) << qint64(52000);
    // Sums have to be exact to the cent: 144 less 123892 is -123748. A fraction cut off instead of
    // rounded when an amount becomes cents would show here.
    QTest::newRow("cents just under as doubles")
        << CheckAgenda::Filter{day(100), day(100)} << "20,21"
        << "24,25"
        << "1: 1.44 - 1238.92 = -1237.48" << qint64(144) << qint64(123892);
}

// Reaches the same result by two routes, reading with the filter and reading the bare period and
// sifting it later, so that the window may use either.
void TestCheckAgenda::listsAndSums()
{
    QFETCH(CheckAgenda::Filter, filter);
    QFETCH(QString, received);
    QFETCH(QString, issued);
    AgendaFixture::fill();
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), filter));
    QCOMPARE(codes(agenda, Kind::Received), received);
    QCOMPARE(codes(agenda, Kind::Issued), issued);
    QTEST(days(agenda), "days");
    QTEST(agenda.total(Kind::Received), "receivedTotal");
    QTEST(agenda.total(Kind::Issued), "issuedTotal");
    QFETCH(qint64, receivedTotal);
    QFETCH(qint64, issuedTotal);
    QCOMPARE(agenda.balance(), receivedTotal - issuedTotal);

    // The same filter applied afterwards to the period read gives the same lines and sums.
    CheckAgenda sifted;
    // Only the two dates are given; the other fields keep their defaults and sift nothing. The
    // whole period has to be read for refilter() to have every check to choose from.
    QVERIFY(sifted.read(m_dir->path(), {filter.from, filter.to}));
    sifted.refilter(filter);
    QCOMPARE(codes(sifted, Kind::Received), received);
    QCOMPARE(codes(sifted, Kind::Issued), issued);
    QTEST(days(sifted), "days");
    QCOMPARE(sifted.total(Kind::Received), receivedTotal);
    QCOMPARE(sifted.total(Kind::Issued), issuedTotal);
    // And taking it away lists the whole period again.
    CheckAgenda whole;
    QVERIFY(whole.read(m_dir->path(), {filter.from, filter.to}));
    // Shows that sifting only hides checks: those left out before come back without the tables
    // being read again.
    sifted.refilter({filter.from, filter.to});
    QCOMPARE(codes(sifted, Kind::Received), codes(whole, Kind::Received));
    QCOMPARE(codes(sifted, Kind::Issued), codes(whole, Kind::Issued));
    QCOMPARE(days(sifted), days(whole));
}

// Walks a check through its possible histories. A received one is listed while it is in hand,
// whether never deposited or presented again after a return. An issued one is listed until it is
// cleared, stopped or cancelled.
void TestCheckAgenda::onlyWhatIsOpen_data()
{
    using E = CheckEvent::Kind;
    using S = CheckEvent::Side;
    QTest::addColumn<S>("side");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QList<E>>("kinds");
    // Listed by default (received, issued), the returned checks still to collect and the
    // period's totals in cents.
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QString>("returned");
    QTest::addColumn<qint64>("receivedTotal");
    QTest::addColumn<qint64>("issuedTotal");
    const QString all = "1,7,2,4,3";
    const QString without2 = "1,7,4,3";
    const qint64 total = 140051;
    // Check 2 is for 250,50, so the total without it is 115001 cents.
    const qint64 total2 = 140051 - 25050;
    QTest::newRow("em carteira") << S::Recebido << 2 << QList<E>() << all << "11,10,12"
                                 << "" << total << qint64(88025);
    QTest::newRow("depositado") << S::Recebido << 2 << QList<E>{E::Depositado} << without2
                                << "11,10,12"
                                << "" << total2 << qint64(88025);
    QTest::newRow("compensado") << S::Recebido << 2 << QList<E>{E::Depositado, E::Compensado}
                                << without2 << "11,10,12"
                                << "" << total2 << qint64(88025);
    // A returned check isn't due on any day, so it leaves the list and its total, and goes to the
    // separate list of returned checks instead.
    QTest::newRow("devolvido") << S::Recebido << 2 << QList<E>{E::Depositado, E::Devolvido}
                               << without2 << "11,10,12"
                               << "2" << total2 << qint64(88025);
    // The last event decides: presented again, the check is back in the list and no longer among
    // the returned.
    QTest::newRow("reapresentado")
        << S::Recebido << 2 << QList<E>{E::Depositado, E::Devolvido, E::Reapresentado} << all
        << "11,10,12"
        << "" << total << qint64(88025);
    QTest::newRow("depositado de novo")
        << S::Recebido << 2
        << QList<E>{E::Depositado, E::Devolvido, E::Reapresentado, E::Depositado} << without2
        << "11,10,12"
        << "" << total2 << qint64(88025);
    // Once redeemed there is nothing left to collect, so it is in neither list.
    QTest::newRow("resgatado depois de devolvido")
        << S::Recebido << 2 << QList<E>{E::Depositado, E::Devolvido, E::Resgatado} << without2
        << "11,10,12"
        << "" << total2 << qint64(88025);
    QTest::newRow("repassado") << S::Recebido << 2 << QList<E>{E::Repassado} << without2
                               << "11,10,12"
                               << "" << total2 << qint64(88025);
    QTest::newRow("repassado e devolvido")
        << S::Recebido << 2 << QList<E>{E::Repassado, E::Devolvido} << without2 << "11,10,12"
        << "2" << total2 << qint64(88025);
    QTest::newRow("resgatado") << S::Recebido << 2 << QList<E>{E::Resgatado} << without2
                               << "11,10,12"
                               << "" << total2 << qint64(88025);
    // The returned checks are not bound to the period: check 6 is due outside it and is reported
    // all the same.
    QTest::newRow("devolvido fora do período")
        << S::Recebido << 6 << QList<E>{E::Depositado, E::Devolvido} << all << "11,10,12"
        << "6" << total << qint64(88025);
    // Check 10, for 300,00, leaves the issued side: 88025 - 30000 = 58025.
    QTest::newRow("emitido compensado")
        << S::Emitido << 10 << QList<E>{E::Compensado} << all << "11,12"
        << "" << total << qint64(58025);
    QTest::newRow("emitido sustado") << S::Emitido << 10 << QList<E>{E::Sustado} << all << "11,12"
                                     << "" << total << qint64(58025);
    QTest::newRow("emitido cancelado")
        << S::Emitido << 10 << QList<E>{E::Cancelado} << all << "11,12"
        << "" << total << qint64(58025);
}

void TestCheckAgenda::onlyWhatIsOpen()
{
    using namespace AgendaFixture;
    QFETCH(CheckEvent::Side, side);
    QFETCH(int, codigo);
    QFETCH(QList<CheckEvent::Kind>, kinds);
    QFETCH(QString, returned);
    AgendaFixture::fill();
    // The order of the kinds is the order of the events, and the state of the check follows from
    // it.
    CheckHistory::happened(side, codigo, kinds);
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), {day(-7), day(30)}));
    QTEST(codes(agenda, Kind::Received), "received");
    QTEST(codes(agenda, Kind::Issued), "issued");
    QTEST(agenda.total(Kind::Received), "receivedTotal");
    QTEST(agenda.total(Kind::Issued), "issuedTotal");
    QStringList returnedCodes;
    qint64 returnedCents = 0;
    for (const CheckAgenda::Check &check : agenda.returned()) {
        returnedCodes << check.codigo.toString();
        returnedCents += check.cents;
        QCOMPARE(check.motivo, 11);
        // The day of the return follows its place in the history: for a deposit and then a return
        // the index is 1, which gives day(-1), or 21/12.
        QCOMPARE(check.returnedOn, day(-2 + int(kinds.indexOf(CheckEvent::Kind::Devolvido))));
    }
    QCOMPARE(returnedCodes.join(','), returned);
    // The total is compared with the sum of the checks just gone through, so it has to be zero
    // when none was returned.
    QCOMPARE(agenda.returnedTotal(), returnedCents);
    // Every check, as before there were histories, without a new reading; the sums with them.
    agenda.refilter({day(-7), day(30), {}, {}, std::nullopt, std::nullopt, true});
    QCOMPARE(codes(agenda, Kind::Received), QString("1,7,2,4,3"));
    QCOMPARE(codes(agenda, Kind::Issued), QString("11,10,12"));
    QCOMPARE(agenda.total(Kind::Received), qint64(140051));
    QCOMPARE(agenda.total(Kind::Issued), qint64(88025));
}

// Compares the table's file byte for byte around a reading, then writes through a cursor and reads
// with the same agenda object, which must replace its old lines and not add to them.
void TestCheckAgenda::readsAfreshAndNeverWrites()
{
    AgendaFixture::fill();
    const QString file = m_dir->file("TblChRecebido.DB");
    const auto contents = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    const CheckAgenda::Filter filter{AgendaFixture::day(-7), AgendaFixture::day(30)};
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), filter));
    QCOMPARE(contents(), before);

    // A cursor that stays open writes a check; the next reading lists it.
    TableCursor table("TblChRecebido.DB");
    // The cursor is left open through the second reading, as a window's would be, so the reading
    // has to work beside it and see what it has posted.
    QVERIFY(table.open());
    QVERIFY(table.append());
    QVERIFY(table.setValue("Codigo", 8));
    QVERIFY(table.setValue("Valor", 5.0));
    // Day 6 is 28/12, the day of check 3, so the new check is listed right after it. Its 5,00
    // raise the total from 140051 to 140551.
    QVERIFY(table.setValue("BomPara", AgendaFixture::day(6)));
    QVERIFY(table.post());
    QVERIFY(agenda.read(m_dir->path(), filter));
    QCOMPARE(codes(agenda, Kind::Received), QString("1,7,2,4,3,8"));
    QCOMPARE(agenda.total(Kind::Received), 140551);
}

void TestCheckAgenda::missingTableIsReported()
{
    AgendaFixture::fill();
    QVERIFY(QFile::remove(m_dir->file("TblChEmitido.DB")));
    CheckAgenda agenda;
    QVERIFY(!agenda.read(m_dir->path(), {AgendaFixture::day(-7), AgendaFixture::day(30)}));
    // The message has to name the table, so that the user can tell which one is at fault.
    QVERIFY2(agenda.error().contains("TblChEmitido"), qPrintable(agenda.error()));
    // The received checks could have been read, but a failed reading shows none of them: half an
    // agenda would give wrong balances.
    QVERIFY(agenda.checks(Kind::Received).isEmpty());
    QVERIFY(agenda.days().isEmpty());
    // Reading never makes a table where there was none.
    QVERIFY(!QFile::exists(m_dir->file("TblChEmitido.DB")));
}

// A date holding only spaces counts as no date: the check is due on its Emissao, or on no day.
void TestCheckAgenda::blankDateIsEmpty()
{
    AgendaFixture::fill();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "blank");
        // Written straight to the file through a connection of its own, to get blanks into the
        // date columns.
        db.setDatabaseName(m_dir->file("TblChRecebido.DB"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("UPDATE TblChRecebido SET BomPara = '   ' WHERE Codigo IN (4, 5)"));
        QVERIFY(query.exec("UPDATE TblChRecebido SET Emissao = ' ' WHERE Codigo = 5"));
    }
    // Comes after the block, when the connection and its query are gone, as Qt requires.
    QSqlDatabase::removeDatabase("blank");
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), {QDate(1900, 1, 1), AgendaFixture::day(69)}));
    // Check 4 is still listed, by its Emissao, while check 5 has both dates blank and is missing
    // even from a period that begins in 1900. The end at day 69 takes in check 6 and leaves out
    // the checks due on day 100.
    QCOMPARE(codes(agenda, Kind::Received), QString("1,7,2,4,3,6"));
    // Position 3 is check 4, whose Emissao is today.
    QCOMPARE(agenda.checks(Kind::Received).at(3).due, AgendaFixture::today());
}

// The earliest day any check of either table is due, whichever date it is due by.
void TestCheckAgenda::earliestDue()
{
    // With no checks stored there is no earliest day, and the answer is an invalid date.
    QVERIFY(!CheckAgenda::earliestDue(m_dir->path()).isValid());
    AgendaFixture::fill();
    // This is check 13, an issued one, so both tables are looked at.
    QCOMPARE(CheckAgenda::earliestDue(m_dir->path()), AgendaFixture::day(-12));
    // A check with only an Emissao counts by that date.
    TableContents::fill("TblChRecebido.DB", {{{"Codigo", 9}, {"Emissao", QDate(2020, 5, 1)}}});
    QCOMPARE(CheckAgenda::earliestDue(m_dir->path()), QDate(2020, 5, 1));
}

// An agenda line remembers the record's id, not its position, since positions shift as soon as a
// record is inserted before it. The test moves a cursor by that id while just such an insertion is
// pending.
void TestCheckAgenda::moveToMakesTheCheckCurrent()
{
    AgendaFixture::fill();
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), {AgendaFixture::day(-7), AgendaFixture::day(30)}));
    // Position 4 in "1,7,2,4,3" is check 3.
    const CheckAgenda::Check pedro = agenda.checks(Kind::Received).at(4);
    QCOMPARE(pedro.nominal, QString("Pedro"));

    // A window's cursor with a new record typed in before the check: the record is written
    // first, and the cursor still lands on the check.
    NoticeRecorder notices;
    TableCursor table("TblChRecebido.DB");
    QVERIFY(table.open());
    QVERIFY(table.moveTo(1));
    QVERIFY(table.insert());
    QVERIFY(table.setValue("Codigo", 99));
    // Moving away posts the pending record 99, as leaving a record does, and only then looks for
    // the id.
    QVERIFY(table.moveToId(pedro.id));
    QCOMPARE(table.value("Nominal").toString(), QString("Pedro"));
    // Records count from 0: 1, 99 and 2 come first, so check 3 is at 3. Before the insertion it
    // was at 2.
    QCOMPARE(table.recNo(), 3);
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Codigo"),
             QString("1,99,2,3,4,5,6,7,20,21"));

    QVERIFY(table.remove());
    // With Pedro's record removed the id leads nowhere; that is told by the result alone, with no
    // message to the user.
    QVERIFY(!table.moveToId(pedro.id));
    QVERIFY(notices.errors.isEmpty());
}

void TestCheckAgenda::overdueMark_data()
{
    // The day taken as today, and the checks whose lines are marked "vencido".
    QTest::addColumn<int>("todayOffset");
    QTest::addColumn<QString>("marked");
    // Checks 2, 4 and 10 are due on this very day and stay unmarked.
    QTest::newRow("due today is not overdue") << 0 << "1,7,13,11";
    // Today is taken as 21/12, and checks 1 and 7 were due on the 20th.
    QTest::newRow("due yesterday is overdue") << -1 << "1,7,13,11";
    // Today is taken as 19/12, so checks 1 and 7 are still to come; only those of 10/12 and 15/12
    // are late.
    QTest::newRow("due tomorrow is not overdue") << -3 << "13,11";
}

// A check is overdue from the day after it is due, never on the day itself; the mark is on the
// check's line and on the sums of its day.
void TestCheckAgenda::overdueMark()
{
    QFETCH(int, todayOffset);
    QFETCH(QString, marked);
    AgendaFixture::fill();
    CheckAgenda agenda;
    QVERIFY(agenda.read(m_dir->path(), {AgendaFixture::day(-30), AgendaFixture::day(0)}));
    // The rows take today as a value instead of asking the clock, which lets one stored agenda be
    // judged from several days.
    const AgendaRows rows(agenda, AgendaFixture::day(todayOffset));
    QStringList codes;
    for (int i = 0; i < rows.size(); ++i) {
        const AgendaRow row = rows.at(i);
        const bool mark = row.text(agenda, AgendaRow::Situation) == "vencido";
        if (row.type == AgendaRow::Type::Check && mark)
            codes << row.text(agenda, AgendaRow::Codigo);
        // A subtotal is marked by the same rule as the checks above it, so the two can't disagree
        // about a day.
        if (row.type == AgendaRow::Type::Subtotal)
            QCOMPARE(mark, row.date < AgendaFixture::day(todayOffset));
    }
    QCOMPARE(codes.join(','), marked);
}

QTEST_MAIN(TestCheckAgenda)
#include "tst_checkagenda.moc"
