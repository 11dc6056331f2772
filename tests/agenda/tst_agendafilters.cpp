// The agenda window's filters: bank, payee and amounts sift the period's checks, and a wrong
// amount is said under the list without stopping a new period from being read.
#include "AgendaWindow.h"
#include "DataFixture.h"
#include "agenda/AgendaListing.h"

using namespace AgendaWindow;
using AgendaFixture::day;
using AgendaFixture::today;

// Types into the agenda window's filter boxes and compares the codes of the checks still listed.
// The plain cases come from a table: each row starts from the whole default period, applies its
// filters, then takes them away and expects every check back. The other two tests follow an amount
// that can't be read: the message goes to the status label, the amount last taken stays in force,
// and choosing a new period still reads and lists its checks.
class TestAgendaFilters : public DataFixture
{
    Q_OBJECT

private slots:
    // QtTest first calls the slot ending in _data, then runs the slot of the same name once for
    // each row it added.
    void filters_data();
    void filters();
    void wrongAmountIsSaidUnderTheList();
    void periodIsReadAfterARefusedAmount();
};

void TestAgendaFilters::filters_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("codes");

    // Check 7 has its bank stored as ITAU, so choosing Itaú has to match whatever the case and
    // accents. Received checks come before issued ones in the expected codes.
    QTest::newRow("bank from the drop-down") << "Itaú"
                                             << ""
                                             << ""
                                             << ""
                                             << "7,2,4";
    QTest::newRow("payee typed without accents") << ""
                                                 << "jose"
                                                 << ""
                                                 << ""
                                                 << "1,12";
    // Check 2 is for exactly 250,50, so the lower limit itself counts as inside.
    QTest::newRow("amount from") << ""
                                 << ""
                                 << "250,50"
                                 << ""
                                 << "2,3,10,12";
    // The upper limit is included too: check 11 is for exactly 80,25.
    QTest::newRow("amount up to") << ""
                                  << ""
                                  << ""
                                  << "80,25"
                                  << "7,4,11";
    QTest::newRow("amount between") << ""
                                    << ""
                                    << "40"
                                    << "100"
                                    << "1,4,11";
    QTest::newRow("bank and payee") << "Caixa"
                                    << "e"
                                    << ""
                                    << ""
                                    << "3,10,12";
}

void TestAgendaFilters::filters()
{
    QFETCH(QString, bank);
    QFETCH(QString, payee);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    TableContents::fill("TblBanco.DB", "Nome", {"Banco do Brasil", "Caixa", "Itaú"});
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The three banks just stored, plus the entry standing for all of them, which is the one
    // chosen at the start.
    QCOMPARE(window->BankFilter->count(), 4);
    QCOMPARE(window->BankFilter->currentText(), QString("(Todos)"));
    if (!bank.isEmpty())
        window->BankFilter->setCurrentText(bank);
    // An empty text types nothing, so a row only touches the boxes it gives a value for.
    QTest::keyClicks(window->PayeeFilter, payee);
    QTest::keyClicks(window->MinimumFilter, minimum);
    QTest::keyClicks(window->MaximumFilter, maximum);
    QTEST(checkCodes(*window), "codes");
    QCOMPARE(window->StatusLabel->text(), QString());

    // Back to every bank and no other filter: everything of the period again.
    window->BankFilter->setCurrentIndex(0);
    for (QLineEdit *box : {window->PayeeFilter, window->MinimumFilter, window->MaximumFilter})
        box->clear();
    QCOMPARE(checkCodes(*window), QString("1,7,2,4,3,11,10,12"));
}

void TestAgendaFilters::wrongAmountIsSaidUnderTheList()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QTest::keyClicks(window->MinimumFilter, "100");
    // Taken while the box holds a good amount, so the comparison below shows that 100 still sifts
    // the list after the x is typed.
    const QStringList before = lines(*window);
    QTest::keyClicks(window->MinimumFilter, "x");
    QCOMPARE(window->StatusLabel->text(), QString("'100x' não é um valor válido."));
    QCOMPARE(lines(*window), before);
    QVERIFY(m_boxes->errors.isEmpty());
    // This takes away only the x; the 100 left in the box can be read again, so the message goes.
    QTest::keyClick(window->MinimumFilter, Qt::Key_Backspace);
    QCOMPARE(window->StatusLabel->text(), QString());
}

// A refused amount leaves the reading of a new period alone: the list, the sums and the printed
// period follow the boxes while the amount last taken stays in use, and mending the box sifts
// the new period's checks.
void TestAgendaFilters::periodIsReadAfterARefusedAmount()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QTest::keyClicks(window->MinimumFilter, "x");
    QCOMPARE(window->StatusLabel->text(), QString("'x' não é um valor válido."));
    QTest::mouseClick(window->WeekButton, Qt::LeftButton);
    QCOMPARE(window->DateFrom->date(), today());
    // No amount was ever taken before the x, so nothing is sifted: these are all the open checks
    // from 22/12 to 29/12.
    QCOMPARE(checkCodes(*window), QString("2,4,3,10,12"));
    QCOMPARE(window->filter().from, today());
    QCOMPARE(window->filter().to, day(7));
    QCOMPARE(window->StatusLabel->text(), QString("'x' não é um valor válido."));
    QTest::keyClick(window->MinimumFilter, Qt::Key_Backspace);
    QTest::keyClicks(window->MinimumFilter, "300");
    // Check 10 is for exactly 300,00 and stays; 2 and 4, for 250,50 and 40,00, drop out.
    QCOMPARE(checkCodes(*window), QString("3,10,12"));
    QCOMPARE(window->StatusLabel->text(), QString());
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    QStringList texts;
    for (const ReportItem &item : document.pages.first().items)
        texts << item.text;
    QVERIFY2(texts.contains("Período: 22/12/2026 a 29/12/2026 - Valor de: " + R + "300,00"),
             qPrintable(texts.join('\n')));
}

QTEST_MAIN(TestAgendaFilters)
#include "tst_agendafilters.moc"
