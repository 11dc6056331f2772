// The agenda window's period: the lines of the default one, the quick choices, dates typed or
// refused, and a period chosen while many checks are read in the background.
#include "AgendaWindow.h"
#include "DataFixture.h"
#include "storage/DatabaseDirectory.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace AgendaWindow;
using AgendaFixture::day;
using AgendaFixture::today;

// Drives the agenda window's two date boxes and its quick-choice buttons, and checks that the
// boxes, the filter in use and the listed lines agree afterwards. The smaller tests work on the
// fixture's few checks, with 22/12/2026 as today. The last one stores 30000 checks so that the
// reading is still running when another period is chosen, and then waits for the window to settle.
class TestAgendaPeriod : public DataFixture
{
    Q_OBJECT

private slots:
    void showsTheDefaultPeriod();
    void quickChoices_data();
    void quickChoices();
    void typedDates_data();
    void typedDates();
    void refusedDateIsSaidAndThePeriodStays();
    void manyChecksAreReadInTheBackground();
};

// The full text of the default list, from seven days back to thirty ahead, with 22/12/2026 as
// today. It pins the order of the sections, of the days and of the checks within a day, so a
// change in any of them shows here first.
void TestAgendaPeriod::showsTheDefaultPeriod()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QCOMPARE(window->windowTitle(), QString("Corvala 1.0 Agenda de Cheques"));
    QCOMPARE(window->DateFrom->date(), day(-7));
    QCOMPARE(window->DateTo->date(), day(30));
    QCOMPARE(window->DateFrom->text(), QString("15/12/2026"));
    // The balance section sets the two others against each other day by day: on 22/12 it is 290,50
    // received less 300,00 issued, so -9,50. For the period it is 1.400,51 less 880,25, so 520,26.
    QCOMPARE(lines(*window),
             QStringList({
                 "Cheques recebidos (a depositar)",
                 "20/12/2026|1|Banco do Brasil|José Conceição|" + R + "100,00|vencido",
                 "20/12/2026|7|ITAU|Conceicao Ltda|" + R + "10,00|vencido",
                 "20/12/2026|Subtotal do dia|" + R + "110,00|vencido",
                 "22/12/2026|2|Itaú|Maria|" + R + "250,50",
                 "22/12/2026|4|Itaú|Ana|" + R + "40,00",
                 "22/12/2026|Subtotal do dia|" + R + "290,50",
                 "28/12/2026|3|Caixa|Pedro|" + R + "1.000,01",
                 "28/12/2026|Subtotal do dia|" + R + "1.000,01",
                 "Total do período|" + R + "1.400,51",
                 "Cheques emitidos (a compensar)",
                 "15/12/2026|11|Banco do Brasil|Luz|" + R + "80,25|vencido",
                 "15/12/2026|Subtotal do dia|" + R + "80,25|vencido",
                 "22/12/2026|10|Caixa|Aluguel|" + R + "300,00",
                 "22/12/2026|Subtotal do dia|" + R + "300,00",
                 "28/12/2026|12|Caixa|Escola São José|" + R + "500,00",
                 "28/12/2026|Subtotal do dia|" + R + "500,00",
                 "Total do período|" + R + "880,25",
                 "Saldo (recebidos − emitidos)",
                 "15/12/2026|Saldo do dia|-" + R + "80,25|vencido",
                 "20/12/2026|Saldo do dia|" + R + "110,00|vencido",
                 "22/12/2026|Saldo do dia|-" + R + "9,50",
                 "28/12/2026|Saldo do dia|" + R + "500,01",
                 "Saldo do período|" + R + "520,26",
             }));
    // Overdue lines stand out in colour too, and the sums in bold.
    const QAbstractItemModel *model = window->AgendaGrid->model();
    // Rows are counted as in the list above: 0 is the heading, 1 the overdue check of José
    // Conceição, 3 the subtotal of 20/12 and 4 Maria's check, which is due today and so not
    // coloured.
    QCOMPARE(model->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
    QVERIFY(!model->index(4, 3).data(Qt::ForegroundRole).isValid());
    QVERIFY(model->index(3, 3).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->index(4, 3).data(Qt::FontRole).value<QFont>().bold());
    // A heading runs across all six columns, from the date to the mark for overdue checks.
    QCOMPARE(window->AgendaGrid->columnSpan(0, 0), 6);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestAgendaPeriod::quickChoices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<QDate>("shownOn"); // the day taken as today

    // The earliest check is the one issued to be debited twelve days ago.
    QTest::newRow("Vencidos e hoje") << "OverdueButton" << day(-12) << today() << "1,7,2,4"
                                     << "13,11,10" << today();
    QTest::newRow("Próximos 7 dias") << "WeekButton" << today() << day(7) << "2,4,3"
                                     << "10,12" << today();
    QTest::newRow("Próximos 30 dias") << "MonthButton" << today() << day(30) << "2,4,3"
                                      << "10,12" << today();
    // The month is taken whole, with the days already past, so check 13 of 10/12 is listed here
    // although the default period leaves it out.
    QTest::newRow("Este mês") << "ThisMonthButton" << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                              << "1,7,2,4,3"
                              << "13,11,10,12" << today();
    // A month of thirty days ends on its thirtieth.
    QTest::newRow("Este mês, abril")
        << "ThisMonthButton" << QDate(2027, 4, 1) << QDate(2027, 4, 30) << "20,21"
        << "24,25" << QDate(2027, 4, 10);
}

void TestAgendaPeriod::quickChoices()
{
    QFETCH(QString, button);
    QFETCH(QString, received);
    QFETCH(QString, issued);
    QFETCH(QDate, shownOn);
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The day has to be changed before the click, since the buttons reckon their periods from it.
    window->setToday(shownOn);
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    QTEST(window->DateFrom->date(), "from");
    QTEST(window->DateTo->date(), "to");
    QFETCH(QDate, from);
    QCOMPARE(window->DateFrom->text(), from.toString("dd/MM/yyyy"));
    // The comma is put in unconditionally, so each row needs at least one check of each kind; an
    // empty side would leave a stray comma in the expected text.
    QCOMPARE(checkCodes(*window), received + "," + issued);
}

// Without separators the digits are read as day, month and year, the year having two digits or
// four: 100127 and 10/01/27 both give 10/01/2027.
void TestAgendaPeriod::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("from");
    QTest::newRow("whole date") << "15/01/2027" << QDate(2027, 1, 15);
    QTest::newRow("two-digit year") << "10/01/27" << QDate(2027, 1, 10);
    QTest::newRow("six digits") << "100127" << QDate(2027, 1, 10);
    QTest::newRow("eight digits") << "23122026" << QDate(2026, 12, 23);
    QTest::newRow("leap day in eight digits") << "29022028" << QDate(2028, 2, 29);
    QTest::newRow("one-digit day and month") << "5/3/2027" << QDate(2027, 3, 5);
}

// Dates are typed into the period's boxes as into every other date box, and taken on Tab.
void TestAgendaPeriod::typedDates()
{
    QFETCH(QString, typed);
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The keys below depend on the focus, which a window only gets once it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The default end, 21/01/2027, lies before some of the typed dates. This one is later than
    // them all, the last being 29/02/2028, so the period never runs backwards.
    window->DateTo->setDate(QDate(2030, 1, 1));
    window->DateFrom->setFocus();
    // With the old date selected, the first key replaces it instead of adding to it.
    window->DateFrom->selectAll();
    QTest::keyClicks(window->DateFrom, typed);
    QTest::keyClick(window->DateFrom, Qt::Key_Tab);
    QTEST(window->DateFrom->date(), "from");
    // The box alone is not enough: the date must also have reached the filter the list is read
    // with.
    QTEST(window->filter().from, "from");
    QFETCH(QDate, from);
    // Whatever way it was typed, the date is rewritten in full, so 5/3/2027 becomes 05/03/2027.
    QCOMPARE(window->DateFrom->text(), from.toString("dd/MM/yyyy"));
    QVERIFY(m_boxes->errors.isEmpty());
}

// A text that is not a date is refused with the message of every date box; the box keeps the
// text and the focus, and the list stays the period's.
void TestAgendaPeriod::refusedDateIsSaidAndThePeriodStays()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList before = lines(*window);
    // A day that February doesn't have, seven digits, which fit neither the short form nor the
    // long one, and a month in letters.
    for (const QString &typed : {QString("31/02/2027"), QString("2312202"), QString("15 jan")}) {
        // Emptied on each round, so that the comparison below proves exactly one message per
        // refused text.
        m_boxes->errors.clear();
        window->DateFrom->setFocus();
        window->DateFrom->selectAll();
        QTest::keyClicks(window->DateFrom, typed);
        QTest::keyClick(window->DateFrom, Qt::Key_Return);
        QCOMPARE(m_boxes->errors, QStringList("'" + typed + "' não é uma data válida."));
        QCOMPARE(window->DateFrom->text(), typed);
        QCOMPARE(QApplication::focusWidget(), window->DateFrom);
        // The text and the date part ways here: the box shows what was typed, while date() still
        // gives the day last taken.
        QCOMPARE(window->DateFrom->date(), day(-7));
        QCOMPARE(lines(*window), before);
    }
}

// Tables of many checks are read away from the window, the count so far under the list; a new
// period chosen meanwhile is the one listed in the end.
void TestAgendaPeriod::manyChecksAreReadInTheBackground()
{
    {
        // The inner block ends the life of the connection and the query before removeDatabase,
        // which Qt requires to be called with neither in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "many");
        db.setDatabaseName(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChRecebido.DB"));
        QVERIFY(db.open());
        // One transaction for all the rows; committing each of the 30000 on its own would make the
        // test very slow.
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(
            insert.prepare("INSERT INTO TblChRecebido (_ordem, Codigo, Nominal, Valor, BomPara) "
                           "VALUES (?, ?, ?, ?, ?)"));
        for (int i = 0; i < 30000; ++i) {
            insert.addBindValue(double(i));
            insert.addBindValue(i);
            insert.addBindValue(QString("Favorecido %1").arg(i));
            insert.addBindValue(1.0);
            // The days run from -30 to 29 and start over every 60 codes, so each day gets 500
            // checks.
            insert.addBindValue(day(i % 60 - 30).toString(Qt::ISODate));
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase("many");
    TFrmAgenda window;
    window.setToday(today());
    // The spy has to be listening before the window is shown, or a signal sent early would be
    // missed.
    QSignalSpy shown(&window, &TFrmAgenda::listShown);
    window.show();
    // Asked before the event loop runs again, so the reading must already have been started by
    // show().
    QVERIFY(window.isReading());
    QVERIFY2(window.StatusLabel->text().startsWith("Lendo os cheques"),
             qPrintable(window.StatusLabel->text()));
    QTest::mouseClick(window.WeekButton, Qt::LeftButton);
    QVERIFY(shown.wait(20000));
    // The signal alone doesn't say that no reading is left, so the test also waits for the window
    // to be idle before looking at the result.
    QTRY_VERIFY(!window.isReading());
    QCOMPARE(window.filter().from, today());
    QCOMPARE(window.filter().to, day(7));
    // Days 0 to 7 of every 60 codes.
    QCOMPARE(window.agenda().count(CheckAgenda::Kind::Received), 8 * 500);
    // Each check is for 1.0, which is 100 cents: 4000 checks make 400000.
    QCOMPARE(window.agenda().total(CheckAgenda::Kind::Received), 8 * 500 * 100);
    QCOMPARE(window.StatusLabel->text(), QString());
    QTest::keyClicks(window.PayeeFilter, "FAVORECIDO 2997");
    // The text also fits code 2997 and codes up to 29979. Code 2997 falls on day 27, since 2997 %
    // 60 is 57, and 29978 on day 8, both outside the week; 29970 is day 0 and 29977 day 7.
    QCOMPARE(checkCodes(window), QString("29970,29971,29972,29973,29974,29975,29976,29977"));
}

QTEST_MAIN(TestAgendaPeriod)
#include "tst_agendaperiod.moc"
