// The agenda's printout: its texts on a PDF, its pages when the checks are many, and the print
// button's preview.
#include "AgendaWindow.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "agenda/AgendaListing.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPainter.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"
#include "storage/Company.h"
#include "storage/DatabaseDirectory.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace AgendaWindow;
using AgendaFixture::day;
using AgendaFixture::today;

// Checks the agenda's printout at three depths. One test paints the document to a PDF and reads
// the words back with pdftotext, one looks at the document's items directly to see how a long
// agenda is split over pages, and one clicks the print button and catches the preview it opens.
// Each begins by storing its checks and showing the window, since the printout is made from the
// agenda and filter the window holds.
class TestAgendaPrintout : public DataFixture
{
    Q_OBJECT

private slots:
    void printedAgenda();
    void printedAgendaOverPages();
    void printButtonPreviews();
};

void TestAgendaPrintout::printedAgenda()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    AgendaFixture::fill();
    const auto window = shownAgenda();
    // Keeps the payees with an o in their name: José Conceição, Conceicao Ltda, Pedro and Escola
    // São José. Maria, Ana, Luz and Aluguel drop out, and the sums below shrink with them.
    QTest::keyClicks(window->PayeeFilter, "o");
    QString error;
    // The company has to be stored before the document is made, as its name and phone are expected
    // in the title band. The extra parentheses keep the commas inside the braces from splitting
    // the macro's argument.
    QVERIFY((Company{"Padaria Boa Vista", "(41) 3333-4444", "", "", ""}.save(
        DatabaseDirectory::path(), &error)));
    const ReportDocument document =
        AgendaListing::document(window->agenda(), window->filter(), today());
    QCOMPARE(document.pages.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("agenda.pdf");
    {
        // The writer lives in a block of its own so that it has let go of the file before
        // pdftotext opens it.
        QPdfWriter writer(pdf);
        QVERIFY(ReportPainter::paint(document, &writer));
    }
    // With -layout the cells of one row stay on one line of text, which the search below relies
    // on; the final dash sends the text to the standard output.
    const QString text = PdfWords::toolOutput("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(!text.isEmpty());
    // True when a single line holds all the parts in the given order, whatever stands between
    // them.
    const auto lineWith = [&text](const QStringList &parts) {
        for (const QString &line : text.split('\n')) {
            // Makes each run of blanks one plain space, whatever gaps the layout left between
            // columns. The no-break space after R$ becomes a plain one too, hence the ordinary
            // space in r below.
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
    // The sums are those of the filtered checks: 110,00 and 1.000,01 make 1.110,01 received, and
    // less the 500,00 issued that leaves 610,01.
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
    // Maria's check is in the period but has no o in the payee, so the printout must leave it out
    // as the window does.
    QVERIFY(!text.contains("Maria"));
}

void TestAgendaPrintout::printedAgendaOverPages()
{
    QList<QList<QPair<QString, QVariant>>> records;
    // Six checks on each of twenty days from today on, all inside the default period; with the
    // subtotals they are too many for two pages.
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
            // Only a text that starts where the code column does may count, so that a number of
            // the same shape elsewhere on the page isn't taken for a check.
            const bool code = item.rect.left() > 20 && item.rect.left() < 30;
            shownChecks += code && QRegularExpression("^1\\d{3}$").match(item.text).hasMatch();
        }
        QCOMPARE(headers, 1);
    }
    // No check is lost or printed twice where one page ends and the next begins.
    QCOMPARE(shownChecks, 120);
    const ReportPage &last = document.pages.last();
    QCOMPARE(last.items.last().text, ListingLayout::footerText());
}

void TestAgendaPrintout::printButtonPreviews()
{
    AgendaFixture::fill();
    const auto window = shownAgenda();
    QString caption;
    int pages = 0;
    QTimer closer;
    closer.setInterval(10);
    // The click further down doesn't return while the preview is open, so the preview has to be
    // looked at and closed from a timer that fires inside its event loop.
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // Until the pages are counted the tick does nothing and the next one, 10 ms later, tries
        // again.
        if (preview && preview->isCounted()) {
            caption = preview->windowTitle();
            pages = preview->view()->pageCount();
            preview->reject();
        }
    });
    closer.start();
    // If no preview of the right kind turns up, whatever window is open is closed after ten
    // seconds, and the test fails on the empty caption instead of hanging. Bound to closer, the
    // call is dropped when the test ends sooner.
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

QTEST_MAIN(TestAgendaPrintout)
#include "tst_agendaprintout.moc"
