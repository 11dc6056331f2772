// The agenda window driven as a user does: its lines for a period, the quick period choices,
// the filters, a check saved elsewhere appearing, a double-click on a check, and its printout.
#include "AgendaFixture.h"
#include "CheckHistory.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "agenda/AgendaListing.h"
#include "agenda/AgendaModel.h"
#include "agenda/DateBox.h"
#include "agenda/UnitAgenda.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPainter.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"
#include "storage/Company.h"
#include "storage/DatabaseDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using AgendaFixture::day;
using AgendaFixture::today;

namespace {

// Every line of the grid, its non-empty texts joined by "|".
QStringList lines(const TFrmAgenda &window)
{
    // Empty cells are dropped, so a line doesn't tell which column was blank: a check without a
    // bank reads "24/12/2026|77|Padaria|R$ 1.234,56", one field short.
    QStringList result;
    const QAbstractItemModel *model = window.AgendaGrid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->index(r, c).data().toString();
            if (!text.isEmpty())
                texts << text;
        }
        result << texts.join('|');
    }
    return result;
}

// The Codigo of every check line, in order.
QString checkCodes(const TFrmAgenda &window)
{
    // Codes come in the order of the model's rows, received checks before issued ones, so one
    // comma-joined string pins both the choice of checks and their sorting. Headings, subtotals
    // and totals are passed over by their row type.
    QStringList codes;
    for (int r = 0; r < window.model()->rowCount(); ++r) {
        if (window.model()->row(r).type == AgendaRow::Type::Check)
            codes << window.model()->row(r).text(window.agenda(), AgendaRow::Codigo);
    }
    return codes.join(',');
}

// Gives the first check line with this code, or -1 when none is listed. The callers hand the
// result straight to doubleClickRow, so the code they ask for must be in the list.
int rowOfCode(const TFrmAgenda &window, const QString &code)
{
    for (int r = 0; r < window.model()->rowCount(); ++r) {
        const AgendaRow &row = window.model()->row(r);
        if (row.type == AgendaRow::Type::Check &&
            row.text(window.agenda(), AgendaRow::Codigo) == code)
            return r;
    }
    return -1;
}

// Works on any row, headings and sums included, because column 0 exists in each of them. The row
// must be one of the grid's.
void doubleClickRow(TFrmAgenda *window, int row)
{
    QTableView *grid = window->AgendaGrid;
    // visualRect answers in viewport coordinates, so the mouse events below go to the viewport and
    // not to the grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // A plain click comes first, as in a real double-click: an item view takes a double-click only
    // on the cell that was pressed last.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The space after the sign is a no-break space, as in the grid's own texts; an ordinary space here
// would make every comparison with those texts fail. A minus sign stands before it, as in "-R$
// 80,25".
const QString R = QStringLiteral("R$\u00a0");

} // namespace

// Each test fills its tables first and opens the window after, because showing the window is what
// makes it read them. The fixture's m_boxes records the messages the program would put on screen,
// which lets a test require that there were none.
class TestFrmAgenda : public DataFixture
{
    Q_OBJECT

private slots:
    void showsTheDefaultPeriod();
    // Qt Test pairs a data function with its test by the _data suffix, so the two must be renamed
    // together.
    void quickChoices_data();
    void quickChoices();
    void filters_data();
    void filters();
    void wrongAmountIsSaidUnderTheList();
    void periodIsReadAfterARefusedAmount();
    void typedDates_data();
    void typedDates();
    void refusedDateIsSaidAndThePeriodStays();
    void manyChecksAreReadInTheBackground();
    void amountsEndAtTheColumnsEdge();
    void largeAmountsAndLongNamesFit();
    void checkSavedInAWindowAppearsAtTheNextShowing();
    void doubleClickOpensTheCheck();
    void printedAgenda();
    void printedAgendaOverPages();
    void printButtonPreviews();
    void openChecksAndReturnedOnes();

private:
    // Stands outside the private slots because Qt Test would run a slot as a test of its own.
    std::unique_ptr<TFrmAgenda> shownAgenda();
};

// Gives a window already listing its default period. With the few checks of the fixture the lines
// are there when show() returns, so the callers compare them at once; the test with thousands of
// checks has to wait instead.
std::unique_ptr<TFrmAgenda> TestFrmAgenda::shownAgenda()
{
    auto window = std::make_unique<TFrmAgenda>();
    // The day is set before the first showing, since the default period is counted from it; with
    // the real date the expected lines would change from day to day.
    window->setToday(today());
    window->show();
    return window;
}

void TestFrmAgenda::showsTheDefaultPeriod()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QCOMPARE(window->windowTitle(), QString("Corvala 1.0 Agenda de Cheques"));
    QCOMPARE(window->DateFrom->date(), day(-7));
    QCOMPARE(window->DateTo->date(), day(30));
    QCOMPARE(window->DateFrom->text(), QString("15/12/2026"));
    // The received days add up as 110,00 + 290,50 + 1.000,01 = 1.400,51, the issued ones as 80,25
    // + 300,00 + 500,00 = 880,25, and the balance is 1.400,51 − 880,25 = 520,26. A day with checks
    // on one side still gets its balance, such as -80,25 on 15/12. Checks due today, 22/12, are
    // not yet "vencido". The issued check 13, due twelve days ago, lies before the period.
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
    // Rows follow the list above: 0 is the heading, 1 the overdue check 1, 3 the subtotal of 20/12
    // and 4 check 2, due today.
    QCOMPARE(model->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
    // A line that is not overdue gives no colour at all, which leaves the choice to the view.
    QVERIFY(!model->index(4, 3).data(Qt::ForegroundRole).isValid());
    QVERIFY(model->index(3, 3).data(Qt::FontRole).value<QFont>().bold());
    // If the cell gives no font, the empty value turns into a default font, which is not bold, so
    // the test holds either way.
    QVERIFY(!model->index(4, 3).data(Qt::FontRole).value<QFont>().bold());
    // A heading runs across the six columns: date, code, bank, payee, amount and situation.
    QCOMPARE(window->AgendaGrid->columnSpan(0, 0), 6);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmAgenda::quickChoices_data()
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
    // Both ends belong to the period, so it covers eight dates, 22/12 to 29/12. Checks 2, 4 and 10
    // are due on the first of them, 3 and 12 on 28/12.
    QTest::newRow("Próximos 7 dias") << "WeekButton" << today() << day(7) << "2,4,3"
                                     << "10,12" << today();
    QTest::newRow("Próximos 30 dias") << "MonthButton" << today() << day(30) << "2,4,3"
                                      << "10,12" << today();
    // The whole calendar month is taken, past days included, which brings in check 13 of 10/12
    // that the default period leaves out.
    QTest::newRow("Este mês") << "ThisMonthButton" << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                              << "1,7,2,4,3"
                              << "13,11,10,12" << today();
    // A month of thirty days ends on its thirtieth.
    QTest::newRow("Este mês, abril")
        << "ThisMonthButton" << QDate(2027, 4, 1) << QDate(2027, 4, 30) << "20,21"
        << "24,25" << QDate(2027, 4, 10);
}

void TestFrmAgenda::quickChoices()
{
    QFETCH(QString, button);
    QFETCH(QString, received);
    QFETCH(QString, issued);
    QFETCH(QDate, shownOn);
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The window was opened on the fixture's day and is told another one afterwards, so the button
    // has to count from the day known at the click. The April row depends on this.
    window->setToday(shownOn);
    // The button is found by its object name, which the data rows must spell exactly: findChild
    // gives null for an unknown name.
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    QTEST(window->DateFrom->date(), "from");
    QTEST(window->DateTo->date(), "to");
    QFETCH(QDate, from);
    // The date and the text of the box are checked separately, since the text is what the user
    // sees.
    QCOMPARE(window->DateFrom->text(), from.toString("dd/MM/yyyy"));
    // Received codes precede issued ones in the list, so the two expected strings can be joined;
    // both must be non-empty for the comma to fit.
    QCOMPARE(checkCodes(*window), received + "," + issued);
}

void TestFrmAgenda::filters_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("codes");

    // Check 7 carries the bank as "ITAU" and is found under "Itaú" too, so letter case and accents
    // don't count when banks are compared.
    QTest::newRow("bank from the drop-down") << "Itaú"
                                             << ""
                                             << ""
                                             << ""
                                             << "7,2,4";
    // The typed text may stand anywhere in the name: "jose" finds both "José Conceição" and
    // "Escola São José".
    QTest::newRow("payee typed without accents") << ""
                                                 << "jose"
                                                 << ""
                                                 << ""
                                                 << "1,12";
    // The lower limit is included: check 2 is for exactly 250,50 and stays.
    QTest::newRow("amount from") << ""
                                 << ""
                                 << "250,50"
                                 << ""
                                 << "2,3,10,12";
    // The upper limit is included as well: check 11 is for exactly 80,25.
    QTest::newRow("amount up to") << ""
                                  << ""
                                  << ""
                                  << "80,25"
                                  << "7,4,11";
    // Both limits are met exactly, by check 4 with 40,00 and check 1 with 100,00; check 11 with
    // 80,25 lies between. Amounts may be typed without decimals.
    QTest::newRow("amount between") << ""
                                    << ""
                                    << "40"
                                    << "100"
                                    << "1,4,11";
    // Both conditions must hold. The letter "e" also occurs in "José Conceição" of check 1, which
    // the bank keeps out.
    QTest::newRow("bank and payee") << "Caixa"
                                    << "e"
                                    << ""
                                    << ""
                                    << "3,10,12";
}

void TestFrmAgenda::filters()
{
    QFETCH(QString, bank);
    QFETCH(QString, payee);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    // The banks are stored before the window opens, so that its drop-down can offer them.
    TableContents::fill("TblBanco.DB", "Nome", {"Banco do Brasil", "Caixa", "Itaú"});
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QCOMPARE(window->BankFilter->count(), 4);
    QCOMPARE(window->BankFilter->currentText(), QString("(Todos)"));
    if (!bank.isEmpty())
        window->BankFilter->setCurrentText(bank);
    // An empty column of the data row types nothing, so that filter stays unset. No button or key
    // confirms the entries: the list follows the typing.
    QTest::keyClicks(window->PayeeFilter, payee);
    QTest::keyClicks(window->MinimumFilter, minimum);
    QTest::keyClicks(window->MaximumFilter, maximum);
    QTEST(checkCodes(*window), "codes");
    QCOMPARE(window->StatusLabel->text(), QString());

    // Back to every bank and no other filter: everything of the period again.
    window->BankFilter->setCurrentIndex(0);
    // clear() is a change made by code, which Qt reports through textChanged but not through
    // textEdited, so the list must follow the former to come back whole.
    for (QLineEdit *box : {window->PayeeFilter, window->MinimumFilter, window->MaximumFilter})
        box->clear();
    QCOMPARE(checkCodes(*window), QString("1,7,2,4,3,11,10,12"));
}

void TestFrmAgenda::wrongAmountIsSaidUnderTheList()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QTest::keyClicks(window->MinimumFilter, "100");
    // The list as sifted by the last good amount, 100. It must stay like this once the text no
    // longer reads as a number.
    const QStringList before = lines(*window);
    QTest::keyClicks(window->MinimumFilter, "x");
    QCOMPARE(window->StatusLabel->text(), QString("'100x' não é um valor válido."));
    QCOMPARE(lines(*window), before);
    QVERIFY(m_boxes->errors.isEmpty());
    // Taking the "x" away makes the text "100" again, and the message goes without any further
    // action.
    QTest::keyClick(window->MinimumFilter, Qt::Key_Backspace);
    QCOMPARE(window->StatusLabel->text(), QString());
}

// A refused amount leaves the reading of a new period alone: the list, the sums and the printed
// period follow the boxes while the amount last taken stays in use, and mending the box sifts
// the new period's checks.
void TestFrmAgenda::periodIsReadAfterARefusedAmount()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The wrong letter is the first thing typed, so no amount has been taken yet, and the checks
    // of the new period are listed without a lower limit.
    QTest::keyClicks(window->MinimumFilter, "x");
    QCOMPARE(window->StatusLabel->text(), QString("'x' não é um valor válido."));
    QTest::mouseClick(window->WeekButton, Qt::LeftButton);
    QCOMPARE(window->DateFrom->date(), today());
    QCOMPARE(checkCodes(*window), QString("2,4,3,10,12"));
    // The filter is read back as well as the boxes because the printout takes its period from the
    // filter.
    QCOMPARE(window->filter().from, today());
    QCOMPARE(window->filter().to, day(7));
    // Reading the new period must not wipe the message, as the amount box still holds the refused
    // text.
    QCOMPARE(window->StatusLabel->text(), QString("'x' não é um valor válido."));
    QTest::keyClick(window->MinimumFilter, Qt::Key_Backspace);
    // Of the week's checks 2,4,3,10,12 the first two, 250,50 and 40,00, fall out, while check 10
    // with exactly 300,00 stays.
    QTest::keyClicks(window->MinimumFilter, "300");
    QCOMPARE(checkCodes(*window), QString("3,10,12"));
    QCOMPARE(window->StatusLabel->text(), QString());
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    QStringList texts;
    for (const ReportItem &item : document.pages.first().items)
        texts << item.text;
    // The item's text is compared as the document holds it, hence the no-break space of R; texts
    // that went through pdftotext are compared with ordinary spaces.
    QVERIFY2(texts.contains("Período: 22/12/2026 a 29/12/2026 - Valor de: " + R + "300,00"),
             qPrintable(texts.join('\n')));
}

void TestFrmAgenda::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("from");
    QTest::newRow("whole date") << "15/01/2027" << QDate(2027, 1, 15);
    // A two-digit year is taken in this century: 27 gives 2027.
    QTest::newRow("two-digit year") << "10/01/27" << QDate(2027, 1, 10);
    QTest::newRow("six digits") << "100127" << QDate(2027, 1, 10);
    QTest::newRow("eight digits") << "23122026" << QDate(2026, 12, 23);
    // Eight digits are read as day, month and year, and 2028 is a leap year, so 29/02 exists.
    QTest::newRow("leap day in eight digits") << "29022028" << QDate(2028, 2, 29);
    QTest::newRow("one-digit day and month") << "5/3/2027" << QDate(2027, 3, 5);
}

// Dates are typed into the period's boxes as into every other date box, and taken on Tab.
void TestFrmAgenda::typedDates()
{
    QFETCH(QString, typed);
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // Keyboard focus and the Tab key need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The default end, 21/01/2027, lies before some of the typed dates, such as 05/03/2027. Moving
    // it far ahead keeps the start before the end in every row.
    window->DateTo->setDate(QDate(2030, 1, 1));
    window->DateFrom->setFocus();
    // With the old text selected, typing replaces it instead of adding to it.
    window->DateFrom->selectAll();
    QTest::keyClicks(window->DateFrom, typed);
    QTest::keyClick(window->DateFrom, Qt::Key_Tab);
    QTEST(window->DateFrom->date(), "from");
    // The box having the date isn't enough: the filter must have taken it too, for it decides what
    // is listed.
    QTEST(window->filter().from, "from");
    QFETCH(QDate, from);
    // However it was typed, the date is shown in full afterwards: "100127" becomes "10/01/2027".
    QCOMPARE(window->DateFrom->text(), from.toString("dd/MM/yyyy"));
    QVERIFY(m_boxes->errors.isEmpty());
}

// A text that is not a date is refused with the message of every date box; the box keeps the
// text and the focus, and the list stays the period's.
void TestFrmAgenda::refusedDateIsSaidAndThePeriodStays()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList before = lines(*window);
    // A day the month doesn't have, seven digits, which are neither the six nor the eight of a
    // date, and a month in letters.
    for (const QString &typed : {QString("31/02/2027"), QString("2312202"), QString("15 jan")}) {
        // Cleared in each round, so that the comparison below requires exactly one message for
        // each refusal; a second one would fail it.
        m_boxes->errors.clear();
        window->DateFrom->setFocus();
        window->DateFrom->selectAll();
        QTest::keyClicks(window->DateFrom, typed);
        QTest::keyClick(window->DateFrom, Qt::Key_Return);
        QCOMPARE(m_boxes->errors, QStringList("'" + typed + "' não é uma data válida."));
        QCOMPARE(window->DateFrom->text(), typed);
        QCOMPARE(QApplication::focusWidget(), window->DateFrom);
        // While the box shows the refused text, date() still gives the last good date, the start
        // of the default period.
        QCOMPARE(window->DateFrom->date(), day(-7));
        QCOMPARE(lines(*window), before);
    }
}

// Tables of many checks are read away from the window, the count so far under the list; a new
// period chosen meanwhile is the one listed in the end.
void TestFrmAgenda::manyChecksAreReadInTheBackground()
{
    {
        // A named connection of its own, inside a block: the database and query objects must be
        // gone before removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "many");
        db.setDatabaseName(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChRecebido.DB"));
        QVERIFY(db.open());
        // One transaction for the 30000 rows; otherwise SQLite would commit each insert by itself,
        // which is far slower.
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
            // The days run from -30 to 29 and repeat every 60 codes, so each day gets 30000 / 60 =
            // 500 checks. Code 30 is due today, code 37 in seven days.
            insert.addBindValue(day(i % 60 - 30).toString(Qt::ISODate));
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase("many");
    // Built here and not through shownAgenda, because the spy must be listening before the window
    // is shown.
    TFrmAgenda window;
    window.setToday(today());
    QSignalSpy shown(&window, &TFrmAgenda::listShown);
    window.show();
    // Checked right after show(), before events are processed again, while the reading must still
    // be going on.
    QVERIFY(window.isReading());
    QVERIFY2(window.StatusLabel->text().startsWith("Lendo os cheques"),
             qPrintable(window.StatusLabel->text()));
    // Changes the period while the first reading runs, so the result of that reading must not be
    // what ends up listed.
    QTest::mouseClick(window.WeekButton, Qt::LeftButton);
    QVERIFY(shown.wait(20000));
    // The signal alone doesn't say that the last reading is over, so the test also waits until
    // nothing is being read.
    QTRY_VERIFY(!window.isReading());
    QCOMPARE(window.filter().from, today());
    QCOMPARE(window.filter().to, day(7));
    // Days 0 to 7 of every 60 codes.
    QCOMPARE(window.agenda().count(CheckAgenda::Kind::Received), 8 * 500);
    // Totals are kept in cents: 4000 checks of 1,00 make 400000.
    QCOMPARE(window.agenda().total(CheckAgenda::Kind::Received), 8 * 500 * 100);
    QCOMPARE(window.StatusLabel->text(), QString());
    QTest::keyClicks(window.PayeeFilter, "FAVORECIDO 2997");
    // The text matches codes 2997 and 29970 to 29979. Since 29970 leaves 30 when divided by 60, it
    // is due today and 29977 in seven days; 29978 and 29979 come too late. 2997 leaves 57, day 27,
    // and is out as well.
    QCOMPARE(checkCodes(window), QString("29970,29971,29972,29973,29974,29975,29976,29977"));
}

// Amounts stand right-aligned at their column's edge, on screen and on paper, whatever their
// width.
void TestFrmAgenda::amountsEndAtTheColumnsEdge()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    const QAbstractItemModel *model = window->AgendaGrid->model();
    // The role may carry a vertical alignment too, so the mask leaves just the horizontal part to
    // compare.
    QCOMPARE(
        model->headerData(AgendaRow::Valor, Qt::Horizontal, Qt::TextAlignmentRole).value<int>() &
            Qt::AlignHorizontal_Mask,
        int(Qt::AlignRight));
    QCOMPARE(model->index(1, AgendaRow::Valor).data(Qt::TextAlignmentRole).value<int>() &
                 Qt::AlignHorizontal_Mask,
             int(Qt::AlignRight));
    // The skip comes after the checks on screen, which therefore run even where the tool is
    // missing.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    // The currency sign is a word apart and takes any minus with it, so the amount is digits, dots
    // and a comma. Dates have slashes and don't match.
    static const QRegularExpression amount("^[\\d.]+,\\d\\d$");
    QList<double> rightEdges;
    for (const PdfWords::Word &word : PdfWords::of(document)) {
        if (amount.match(word.text).hasMatch())
            rightEdges << word.box.right();
    }
    // Every check, day, total and balance of the period.
    QCOMPARE(rightEdges.size(), 21);
    const auto [least, most] = std::minmax_element(rightEdges.cbegin(), rightEdges.cend());
    QVERIFY2(*most - *least < 0.5, qPrintable(QString("%1 to %2").arg(*least).arg(*most)));
}

// Amounts of millions keep every digit in their column, the balance with its minus sign too,
// and a bank name of a hundred letters leaves the other filters room to show what is typed.
void TestFrmAgenda::largeAmountsAndLongNamesFit()
{
    const QString longName = "Banco Cooperativo de Crédito dos Produtores Rurais e Empresários "
                             "do Vale do Rio Grande do Sul Ltda..";
    TableContents::fill("TblBanco.DB", "Nome", {longName});
    // There are issued checks alone, so the balance is negative: 12.345.678,90 + 99.999.999,99
    // gives -112.345.678,89, the widest text of the column.
    TableContents::fill(
        "TblChEmitido.db",
        {{{"Codigo", 1}, {"Banco", longName}, {"Valor", 12345678.9}, {"BomPara", today()}},
         {{"Codigo", 2}, {"Banco", longName}, {"Valor", 99999999.99}, {"BomPara", day(1)}}});
    const auto window = shownAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTableView *grid = window->AgendaGrid;
    // Without this flag the loop would pass even if the widest line were missing from the list.
    bool balanceSeen = false;
    for (int r = 0; r < window->model()->rowCount(); ++r) {
        const QModelIndex cell = grid->model()->index(r, AgendaRow::Valor);
        const QString text = cell.data().toString();
        balanceSeen = balanceSeen || text == "-" + R + "112.345.678,89";
        const QFont font = cell.data(Qt::FontRole).isValid()
                               ? cell.data(Qt::FontRole).value<QFont>()
                               : grid->font();
        // Family and size come from the grid and only the boldness from the cell; the sums are
        // bold and need more room than plain text.
        QFont shown = grid->font();
        shown.setBold(font.bold());
        const int needed = QFontMetrics(shown).horizontalAdvance(text);
        // The 8 pixels leave room for the cell's margins around the text.
        QVERIFY2(needed + 8 <= grid->columnWidth(AgendaRow::Valor),
                 qPrintable(QString("%1 needs %2 of %3")
                                .arg(text)
                                .arg(needed)
                                .arg(grid->columnWidth(AgendaRow::Valor))));
    }
    QVERIFY(balanceSeen);
    const QFontMetrics metrics = window->fontMetrics();
    // Gives an empty text when the box is wide enough and otherwise its name and both widths, so a
    // failed comparison shows by how much it falls short.
    const auto wideEnough = [](QWidget *box, int needed) {
        return box->width() >= needed ? QByteArray()
                                      : QString("%1 is %2 wide of %3")
                                            .arg(box->objectName())
                                            .arg(box->width())
                                            .arg(needed)
                                            .toUtf8();
    };
    // M is among the widest letters, so room for ten of them is room for ten of nearly any others.
    const int tenLetters = metrics.horizontalAdvance(QString(10, 'M'));
    QCOMPARE(wideEnough(window->PayeeFilter, tenLetters), QByteArray());
    QCOMPARE(wideEnough(window->BankFilter, tenLetters), QByteArray());
    const int millions = metrics.horizontalAdvance("9.999.999,99") + 8;
    QCOMPARE(wideEnough(window->MinimumFilter, millions), QByteArray());
    QCOMPARE(wideEnough(window->MaximumFilter, millions), QByteArray());

    // Printed, every amount is whole too, however wide.
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const QString printed = PdfWords::joined(PdfWords::of(document));
    // simplified() turns no-break spaces and line ends into single ordinary spaces, hence the
    // plain space after the sign here.
    for (const QString &whole : {QString("-R$ 112.345.678,89"), QString("R$ 99.999.999,99")})
        QVERIFY2(printed.simplified().contains(whole), qPrintable(printed));
}

void TestFrmAgenda::checkSavedInAWindowAppearsAtTheNextShowing()
{
    AgendaFixture::fill();
    const auto agenda = shownAgenda();
    // Hidden, not closed: the same window is shown again below and has to read the tables anew by
    // itself.
    agenda->hide();

    TFrmChEmitido checks;
    checks.show();
    // Setting the focus takes effect only in the active window, and the fields below are typed
    // into one after another.
    QApplication::setActiveWindow(&checks);
    QVERIFY(QTest::qWaitForWindowActive(&checks));
    QTest::mouseClick(checks.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    checks.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    // Only the first pair names its type; the others take theirs from it.
    for (const auto &[box, text] : {std::pair{"DBEdit1", "77"},
                                    {"DBEdit5", "1234,56"},
                                    {"DBEdit7", "Padaria"},
                                    {"DBEdit8", "24/12/2026"}}) {
        auto *edit = checks.findChild<QLineEdit *>(box);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(checks.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
    // The table gives the new check first, before 10, so its later place in the agenda comes from
    // the agenda's own sorting.
    QCOMPARE(TableContents::stored("TblChEmitido.db", "Codigo"), QString("77,10,11,12,13,24,25"));
    checks.hide();

    agenda->show();
    // Check 77 is due on 24/12 and therefore stands between 10, of 22/12, and 12, of 28/12.
    QCOMPARE(checkCodes(*agenda), QString("1,7,2,4,3,11,10,77,12"));
    QVERIFY(lines(*agenda).contains("24/12/2026|77|Padaria|" + R + "1.234,56"));
    // The issued total of 880,25 grows by 1.234,56 to 2.114,81.
    QVERIFY(lines(*agenda).contains("Total do período|" + R + "2.114,81"));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmAgenda::doubleClickOpensTheCheck()
{
    AgendaFixture::fill();
    TFrmChRecebido received;
    const auto window = shownAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Stands in for the main window: opens the check's window on it, where the user changes
    // the payee and saves it.
    QList<QPair<CheckAgenda::Kind, QString>> opened;
    connect(window.get(), &TFrmAgenda::checkChosen, this, [&](CheckAgenda::Kind kind, qint64 id) {
        // The signal carries the record's id, not its Codigo, so the table is moved by id.
        QVERIFY(received.Table1->moveToId(id));
        opened << qMakePair(kind, received.Table1->value("Nominal").toString());
        QVERIFY(received.Table1->edit());
        QVERIFY(received.Table1->setValue("Nominal", "Pedro Paulo"));
        // The slot runs to its end within the double-click, so the change is stored before the
        // agenda gets control back.
        QVERIFY(received.Table1->post());
    });
    doubleClickRow(window.get(), rowOfCode(*window, "3"));
    QCOMPARE(opened,
             (QList<QPair<CheckAgenda::Kind, QString>>{{CheckAgenda::Kind::Received, "Pedro"}}));
    // Confirms that the id led to the record with code 3, which the payee's name alone would not
    // prove.
    QCOMPARE(received.Table1->value("Codigo").toInt(), 3);
    // The change made there is in the agenda when the window comes back.
    QVERIFY(lines(*window).contains("28/12/2026|3|Caixa|Pedro Paulo|" + R + "1.000,01"));

    // A heading, a subtotal or a total opens nothing.
    opened.clear();
    doubleClickRow(window.get(), 0);
    // Check 3 is the only received check of 28/12, so the row after it is that day's subtotal. The
    // row is looked up again because the list has been renewed.
    doubleClickRow(window.get(), rowOfCode(*window, "3") + 1);
    QVERIFY(opened.isEmpty());
}

void TestFrmAgenda::printedAgenda()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // The letter "o" keeps checks 1, 7, 3 and 12 and drops Maria, Ana, Luz and Aluguel. The sums
    // become 1.110,01 received, 500,00 issued and 610,01 between them.
    QTest::keyClicks(window->PayeeFilter, "o");
    QString error;
    // Saved before the document is made, whose heading is to show the name and telephone. The
    // extra parentheses keep the commas in the braces from splitting the macro's argument.
    QVERIFY((Company{"Padaria Boa Vista", "(41) 3333-4444", "", "", ""}.save(
        DatabaseDirectory::path(), &error)));
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    QCOMPARE(document.pages.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("agenda.pdf");
    {
        // The block ends the writer, and with it the file, before pdftotext opens it.
        QPdfWriter writer(pdf);
        QVERIFY(ReportPainter::paint(document, &writer));
    }
    // With -layout the columns of one printed line stay on one line of text, which the search
    // below needs; "-" sends the text to standard output.
    const QString text = PdfWords::toolOutput("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(!text.isEmpty());
    // True when a single line holds the parts in the given order: each is sought no earlier than
    // where the one before it was found. Parts spread over two lines don't count.
    const auto lineWith = [&text](const QStringList &parts) {
        for (const QString &line : text.split('\n')) {
            // The gaps between columns and the no-break spaces become single ordinary spaces, so
            // the expected texts are written with those.
            const QString simple = line.simplified();
            bool all = true;
            qsizetype at = 0;
            for (const QString &part : parts) {
                at = simple.indexOf(part, at);
                if (at < 0) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
        return false;
    };
    const QString r = "R$ ";
    const QList<QStringList> expected = {
        {"Talvix Corvala 1.0", "Data: 22/12/2026"},
        {"Empresa:", "Padaria Boa Vista"},
        {"Fone:", "(41) 3333-4444"},
        {"Agenda de Cheques"},
        {"Período: 15/12/2026 a 21/01/2027 - Nominal: o"},
        {"Data", "Código", "Banco", "Nominal", "Valor", "Situação"},
        {"Cheques recebidos (a depositar)"},
        {"20/12/2026", "1", "Banco do Brasil", "José Conceição", r + "100,00", "vencido"},
        {"20/12/2026", "7", "ITAU", "Conceicao Ltda", r + "10,00", "vencido"},
        {"20/12/2026", "Subtotal do dia", r + "110,00", "vencido"},
        {"28/12/2026", "3", "Caixa", "Pedro", r + "1.000,01"},
        {"Total do período", r + "1.110,01"},
        {"Cheques emitidos (a compensar)"},
        {"28/12/2026", "12", "Caixa", "Escola São José", r + "500,00"},
        {"Total do período", r + "500,00"},
        {"Saldo (recebidos − emitidos)"},
        {"20/12/2026", "Saldo do dia", r + "110,00", "vencido"},
        {"28/12/2026", "Saldo do dia", r + "500,01"},
        {"Saldo do período", r + "610,01"},
        {"Corvala Informática Ltda."},
    };
    for (const QStringList &parts : expected)
        QVERIFY2(lineWith(parts), qPrintable(parts.join(" … ") + "\n" + text));
    QVERIFY(!text.contains("Maria"));
}

void TestFrmAgenda::printedAgendaOverPages()
{
    QList<QList<QPair<QString, QVariant>>> records;
    // Six checks for each of twenty days, today to day 19, so that they fall within the default
    // period. Their codes, 1000 to 1119, have four digits and begin with 1, by which they are
    // counted below.
    for (int i = 0; i < 120; ++i)
        records.append({{"Codigo", 1000 + i}, {"Valor", 1.0}, {"BomPara", day(i % 20)}});
    TableContents::fill("TblChRecebido.DB", records);
    const auto window = shownAgenda();
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    QVERIFY(document.pages.size() >= 3);
    const double pageHeight = document.page.paintRect(QPageLayout::Millimeter).height();
    int shownChecks = 0;
    for (const ReportPage &page : document.pages) {
        // Every page starts with the column headers, and nothing runs past its foot.
        int headers = 0;
        for (const ReportItem &item : page.items) {
            QVERIFY(item.rect.bottom() <= pageHeight);
            headers += item.text == "Situação" ? 1 : 0;
            // Positions are in millimetres. An item counts as a code only if it starts within the
            // code column, between 20 and 30, so that a similar text elsewhere isn't counted.
            const bool code = item.rect.left() > 20 && item.rect.left() < 30;
            shownChecks += code && QRegularExpression("^1\\d{3}$").match(item.text).hasMatch();
        }
        QCOMPARE(headers, 1);
    }
    // No check may be lost or printed twice where one page ends and the next begins.
    QCOMPARE(shownChecks, 120);
    const ReportPage &last = document.pages.last();
    QCOMPARE(last.items.last().text, ListingLayout::footerText());
}

void TestFrmAgenda::printButtonPreviews()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QString caption;
    int pages = 0;
    // The preview is modal and holds the click below until it is closed, so a timer has to look
    // for it, read it and close it from within.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // Until the preview is open the cast gives null, and until its pages are counted their
        // number would not be final; both cases wait for the next tick.
        if (preview && preview->isCounted()) {
            caption = preview->windowTitle();
            pages = preview->view()->pageCount();
            preview->reject();
        }
    });
    closer.start();
    // Closes whatever is still open after ten seconds, so that a preview that never gets ready
    // fails the comparisons instead of hanging the test. With closer as its context the shot is
    // dropped if the test ends sooner.
    QTimer::singleShot(10000, &closer, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(window->PrintButton, Qt::LeftButton);
    closer.stop();
    // The listings' own preview, with the agenda's one page.
    QCOMPARE(caption, QString("Talvix Corvala 1.0"));
    QCOMPARE(pages, 1);
}

void TestFrmAgenda::openChecksAndReturnedOnes()
{
    using E = CheckEvent::Kind;
    AgendaFixture::fill();
    // Check 1 came back from the bank; 7 and the issued 11 cleared; 2 was returned and is
    // presented again.
    CheckHistory::happened(CheckEvent::Side::Recebido, 1, {E::Depositado, E::Devolvido});
    // The events are given in the order they happened, and the last one decides how the check
    // stands. They are recorded before the window opens.
    CheckHistory::happened(CheckEvent::Side::Recebido, 7, {E::Depositado, E::Compensado});
    CheckHistory::happened(CheckEvent::Side::Recebido, 2,
                           {E::Depositado, E::Devolvido, E::Reapresentado});
    CheckHistory::happened(CheckEvent::Side::Emitido, 11, {E::Compensado});
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QString error;
    QVERIFY(portfolio.open(m_dir->path(), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio.checks(&checks, &error));
    // The name and telephone given here are what the returned check's line shows in place of its
    // payee, José Conceição.
    QVERIFY2(portfolio.setData(checks.first().id, {},
                               {"Ana Lima", "", "(11) 5555-0000", "", "", ""}, &error),
             qPrintable(error));

    const auto window = shownAgenda();
    // By default the agenda keeps to what is still open.
    QVERIFY(!window->EveryCheckBox->isChecked());
    // Checks 1, 7 and 11 are gone, and with them the days 15/12 and 20/12; check 2, presented
    // again, counts as open. The sums are 1.290,51 − 800,00 = 490,51. The 100,00 of the returned
    // check has its own total and stays out of the balance.
    QCOMPARE(lines(*window),
             QStringList({
                 "Cheques recebidos (a depositar)",
                 "22/12/2026|2|Itaú|Maria|" + R + "250,50",
                 "22/12/2026|4|Itaú|Ana|" + R + "40,00",
                 "22/12/2026|Subtotal do dia|" + R + "290,50",
                 "28/12/2026|3|Caixa|Pedro|" + R + "1.000,01",
                 "28/12/2026|Subtotal do dia|" + R + "1.000,01",
                 "Total do período|" + R + "1.290,51",
                 "Cheques emitidos (a compensar)",
                 "22/12/2026|10|Caixa|Aluguel|" + R + "300,00",
                 "22/12/2026|Subtotal do dia|" + R + "300,00",
                 "28/12/2026|12|Caixa|Escola São José|" + R + "500,00",
                 "28/12/2026|Subtotal do dia|" + R + "500,00",
                 "Total do período|" + R + "800,00",
                 "Saldo (recebidos − emitidos)",
                 "22/12/2026|Saldo do dia|-" + R + "9,50",
                 "28/12/2026|Saldo do dia|" + R + "500,01",
                 "Saldo do período|" + R + "490,51",
                 "Cheques devolvidos (a receber)",
                 "21/12/2026|1|Banco do Brasil|Ana Lima - (11) 5555-0000 - 11 Cheque sem fundos "
                 "– 1ª apresentação|" +
                     R + "100,00|devolvido",
                 "Total a receber|" + R + "100,00",
             }));
    // The returned check opens from its line like any other.
    QSignalSpy chosen(window.get(), &TFrmAgenda::checkChosen);
    // The last row is "Total a receber", so the one before it is the returned check.
    doubleClickRow(window.get(), window->model()->rowCount() - 2);
    QCOMPARE(chosen.size(), 1);
    // The second argument of the signal is the check's id; the first is its kind.
    QCOMPARE(chosen.first().at(1).toLongLong(), checks.first().id);
    // The printout has the section too.
    // The texts of the printout's first page.
    const auto printed = [&] {
        // Made anew at each call, so the calls after the box is ticked see the changed filter and
        // not the earlier printout.
        const ReportDocument document =
            AgendaListing::document(window->agenda(), window->filter(), today());
        QStringList texts;
        for (const ReportItem &item : document.pages.first().items)
            texts << item.text;
        return texts;
    };
    QVERIFY(printed().contains("Cheques devolvidos (a receber)"));
    QVERIFY(printed().contains("Total a receber"));

    // Every check, as the agenda listed them before it knew what became of them: what is closed
    // is no longer "vencido" but says what it became, and the returned section goes.
    QTest::mouseClick(window->EveryCheckBox, Qt::LeftButton);
    const QStringList every = lines(*window);
    // The closed checks no longer say "vencido", while the subtotal of their day still does.
    QCOMPARE(every.mid(0, 4),
             QStringList({
                 "Cheques recebidos (a depositar)",
                 "20/12/2026|1|Banco do Brasil|José Conceição|" + R + "100,00|devolvido",
                 "20/12/2026|7|ITAU|Conceicao Ltda|" + R + "10,00|compensado",
                 "20/12/2026|Subtotal do dia|" + R + "110,00|vencido",
             }));
    QVERIFY(every.contains("15/12/2026|11|Banco do Brasil|Luz|" + R + "80,25|compensado"));
    // Check 2 has been presented again and is due today, so it has no situation to show.
    QVERIFY(every.contains("22/12/2026|2|Itaú|Maria|" + R + "250,50"));
    // The same balance as in the default list without any history, since the closed checks count
    // in the sums again.
    QCOMPARE(every.last(), "Saldo do período|" + R + "520,26");
    const QAbstractItemModel *model = window->AgendaGrid->model();
    // Row 1 is check 1, now "devolvido" and without the overdue colour; row 3 is the subtotal,
    // which keeps it.
    QVERIFY(!model->index(1, 3).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(3, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
    QVERIFY(printed().contains("Período: 15/12/2026 a 21/01/2027 - Todos os cheques"));
    QVERIFY(!printed().contains("Cheques devolvidos (a receber)"));
}

// The macro supplies the main function with the QApplication that the windows need. The moc file
// is included because the test class is declared in a source file, and it has to come after the
// class.
QTEST_MAIN(TestFrmAgenda)
#include "tst_frmagenda.moc"
