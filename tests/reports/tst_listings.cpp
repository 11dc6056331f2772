// The three listings as pages: where every band and element lands, what the records print as,
// the total under the check listings, and what the painter puts into a PDF.
#include "EngineFixture.h"
#include "ListingReports.h"
#include "PdfWords.h"
#include "TestDataDir.h"
#include "format/CsvWriter.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPainter.h"
#include "reports/ListingLayout.h"
#include "storage/TableCursor.h"

#include <QFontInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// The page inside its 10 mm margins and the band heights of the listings.
// One typographic point in millimetres.
constexpr double Point = 25.4 / 72;
// A Letter sheet is 279.4 mm high; 10 mm off at the top and the bottom leave 259.4 mm for the
// bands. Layout positions count from inside the margins, so the tests that read a PDF add 10 to
// them.
constexpr double PageHeight = 279.4 - 20;
// This band stands on the first page only: the column headers begin at 45.24 mm there and at 0 on
// later pages.
constexpr double TitleHeight = 45.24;
constexpr double HeaderHeight = 6.35;
// The first page has 259.4 - 51.59 = 207.81 mm for rows, which is 32 of them; a later page has
// 259.4 - 6.35 = 253.05 mm, which is 39.
constexpr double DetailHeight = 6.35;
// 51.59 mm, the top of the first row's band; its text begins 0.79 mm lower. In an empty listing
// the summary band starts here instead.
constexpr double FirstDetailTop = TitleHeight + HeaderHeight;

// Turns the short report name of the test data into the name of its table. Any name but the first
// two gives the received checks, so a misspelt one is not caught here.
QString tableOf(const QString &report)
{
    if (report == "Banco")
        return "TblBanco.DB";
    return report == "ChEmitido" ? "TblChEmitido.db" : "TblChRecebido.DB";
}

// Writes count records, the n-th named "Banco n" (the bank's Nome or the check's Banco).
void addRecords(const QString &report, int count, double valor = 10)
{
    TableCursor table(tableOf(report));
    // A failed QVERIFY returns from this helper alone. The test is marked as failed, but its body
    // runs on to its own checks.
    QVERIFY(table.open());
    const bool bank = report == "Banco";
    // Counting from 1 gives the record with code n the name "Banco n", which detailTops looks for.
    // A count of 0 opens the table and adds nothing.
    for (int i = 1; i <= count; ++i) {
        QVERIFY(table.append());
        QVERIFY(table.setValue("Codigo", i));
        QVERIFY(table.setValue(bank ? "Nome" : "Banco", QString("Banco %1").arg(i)));
        // The amount is written for checks only. The default of 10 shows as "10,00", the ending
        // that shapedTextsPrintAsTextsDo searches for.
        if (!bank)
            QVERIFY(table.setValue("Valor", valor));
        QVERIFY(table.post());
    }
}

// Compares the whole text, so "Banco" finds the column header and not "Banco 1". Tests also use an
// empty result to show that something is not on the page.
QList<ReportItem> textItems(const ReportPage &page, const QString &text)
{
    QList<ReportItem> found;
    for (const ReportItem &item : page.items) {
        if (item.kind == ReportItem::Kind::Text && item.text == text)
            found << item;
    }
    return found;
}

// Gives the item only if its text stands exactly once on the page. For none or several it gives a
// default item, so a caller that compares the text of the result catches a missing and a repeated
// text with one check.
ReportItem textItem(const ReportPage &page, const QString &text)
{
    const QList<ReportItem> found = textItems(page, text);
    return found.size() == 1 ? found.first() : ReportItem();
}

// The item showing text whose box starts at top (a detail value and a total may read alike).
ReportItem itemAt(const ReportPage &page, const QString &text, double top)
{
    // A single check of 1500 reads the same in its row, at 52.38 mm, and in the total, at 60.06
    // mm, and only the top tells the two apart. A text found at other heights only gives a default
    // item.
    for (const ReportItem &item : textItems(page, text)) {
        if (qAbs(item.rect.top() - top) < 1e-6)
            return item;
    }
    return ReportItem();
}

// Recognises the rows by the names that addRecords writes, one for each record, and returns their
// tops in the order of the page's items. Records named otherwise, such as "Banco do Povo", are not
// counted.
QList<double> detailTops(const ReportPage &page)
{
    // The anchors and the number keep the column header "Banco" from being taken for a record.
    static const QRegularExpression record("^Banco \\d+$");
    QList<double> tops;
    for (const ReportItem &item : page.items) {
        if (record.match(item.text).hasMatch())
            tops << item.rect.top();
    }
    return tops;
}

// The default tolerance, a millionth of a millimetre, forgives the rounding of added doubles but
// no real shift. The PDF tests pass wider ones for the glyphs' side bearings.
bool near(double actual, double expected, double tolerance = 1e-6)
{
    return qAbs(actual - expected) <= tolerance;
}

// A fault of the server's cursors: a table dropped under an open cursor sends no notice (its
// trigger goes with it), so the cursor goes on with the records it holds and no read fails.
constexpr char DroppedTableUnseenOnServer[] =
    "on the server a dropped table sends no notice, and the cursor lists what it holds";

// Names the expression and both values in the failure message. The arguments are written out more
// than once, so they must have no side effects. It expands to a single QVERIFY2, which is why it
// can stand in an if without braces and why a failure returns from the calling function.
#define COMPARE_MM(actual, expected)                                                               \
    QVERIFY2(near(actual, expected), qPrintable(QString("%1 is %2, expected %3")                   \
                                                    .arg(#actual)                                  \
                                                    .arg(actual, 0, 'f', 4)                        \
                                                    .arg(expected, 0, 'f', 4)))

} // namespace

// Runs the listings from stored records to laid-out pages and on to PDF files. initTestCase()
// starts the engine and redirects message boxes once; init() and cleanup() give each test, and
// each data row of it, an empty data directory. A test writes records, makes a Report and either
// checks the items of pages() or paints them and reads the file back with command line tools.
// ReportGenerator is used directly where the order of pages or the shaping of texts matters.
// Cursors used for writing are mostly closed before the report is made.
class TestListings : public QObject
{
    Q_OBJECT

private slots:
    void roundingEdgeAmountsAgree_data();
    void roundingEdgeAmountsAgree();
    void initTestCase();
    void init();
    void cleanup();

    void pageBreaks_data();
    void pageBreaks();
    void firstPagePositions_data();
    void firstPagePositions();
    void autoWidthsFollowText_data();
    void autoWidthsFollowText();
    void fontsAsNamed();
    void detailTexts();
    void bankDetailTexts();
    void longTextsCutAtNextColumn_data();
    void longTextsCutAtNextColumn();
    void amountsNeverCut_data();
    void amountsNeverCut();
    void total_data();
    void total();
    void totalCoversEveryPage();
    void totalWhicheverPageComesFirst_data();
    void totalWhicheverPageComesFirst();
    void listsWhatWasWrittenSinceLastRun();
    void readErrorReported();

    void pdfHoldsTheListing();
    void pdfPositionsAtAnyResolution_data();
    void pdfPositionsAtAnyResolution();
    void pdfKeepsLongTextsAndHugeTotalInside();
    void shapedTextsPrintAsTextsDo();
    void printsOnTheCurrentPrinter();

    void previewReadErrorShowsNoPreview();

private:
    // Takes the table away under an open cursor, the way a damaged or replaced file would.
    void dropTable(const QString &table);

    // Declared first and so destroyed last, after the data directory and the collected texts.
    EngineFixture m_engine;
    // Held by pointer so that init() can replace the directory and cleanup() can remove it while
    // the object lives on.
    std::unique_ptr<TestDataDir> m_dir;
    // What the message boxes said during the current test; the read error tests count them.
    QStringList m_boxes;
};

// Runs once before the other slots. If the engine cannot start, start() gives the reason, and a
// skip here skips the tests of the whole class.
void TestListings::initTestCase()
{
    const QString unavailable = m_engine.start();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // With this handler a box is written down instead of being shown, so a reported error cannot
    // stop the run waiting for a click.
    Application::instance()->setBoxHandler(
        [this](Application::Box, const QString &text) { m_boxes << text; });
}

// The directory is made before the engine is set up for the test, and the texts of the test before
// are forgotten, so that a count of boxes starts at zero.
void TestListings::init()
{
    m_dir = std::make_unique<TestDataDir>();
    m_engine.init();
    m_boxes.clear();
}

// The reverse of init(): the engine lets go first, while its directory still exists.
void TestListings::cleanup()
{
    m_engine.cleanup();
    m_dir.reset();
}

// Cuts the name at the first dot, so "TblChRecebido.DB" is dropped as "TblChRecebido". The double
// quotes keep the capitals of the name in SQL.
void TestListings::dropTable(const QString &table)
{
    m_engine.sql(table, {QString("DROP TABLE \"%1\"").arg(table.section('.', 0, 0))});
}

// Each entry of perPage is one expected page, so its length is also the page count. An entry of 0
// stands for a page with headers and summary only, and even an empty table gives one such page.
void TestListings::pageBreaks_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("records");
    // Records listed on each page; the summary closes the last page.
    QTest::addColumn<QList<int>>("perPage");
    QTest::addColumn<double>("summaryHeight");

    const double checks = 21.17;
    const double banks = 11.91;
    QTest::newRow("empty") << "ChEmitido" << 0 << QList<int>{0} << checks;
    QTest::newRow("one record") << "ChEmitido" << 1 << QList<int>{1} << checks;
    // 29 rows end at 51.59 + 184.15 = 235.74 mm and the summary at 256.91, inside 259.4. With 30
    // rows it would end at 263.26, so it goes to a page without records.
    QTest::newRow("summary just fits") << "ChEmitido" << 29 << QList<int>{29} << checks;
    QTest::newRow("summary moves on") << "ChEmitido" << 30 << QList<int>{30, 0} << checks;
    // 32 rows end at 254.79 mm; another would end at 261.14, past the page.
    QTest::newRow("full first page") << "ChEmitido" << 32 << QList<int>{32, 0} << checks;
    QTest::newRow("one more") << "ChEmitido" << 33 << QList<int>{32, 1} << checks;
    // The second page holds its header and 39 rows, 6.35 + 247.65 = 254.00 mm. The 5.4 mm left
    // take neither a row nor the summary.
    QTest::newRow("two full pages") << "ChRecebido" << 71 << QList<int>{32, 39, 0} << checks;
    QTest::newRow("third page") << "ChRecebido" << 72 << QList<int>{32, 39, 1} << checks;
    QTest::newRow("banks empty") << "Banco" << 0 << QList<int>{0} << banks;
    // The shorter bank summary still ends at 242.09 + 11.91 = 254.00 mm after 30 rows; after 31 it
    // would end at 260.35.
    QTest::newRow("banks summary fits") << "Banco" << 30 << QList<int>{30} << banks;
    QTest::newRow("banks summary moves on") << "Banco" << 31 << QList<int>{31, 0} << banks;
}

// Rebuilds the stack of bands on each page from the heights above and compares the items with it.
// The title must appear on the first page only, the footer on the last only, and the column
// headers on each.
void TestListings::pageBreaks()
{
    QFETCH(QString, report);
    QFETCH(int, records);
    QFETCH(QList<int>, perPage);
    QFETCH(double, summaryHeight);

    addRecords(report, records);
    const std::unique_ptr<Report> listing = makeReport(report);
    const std::optional<ReportDocument> document = listing->pages();
    QVERIFY(document);
    QCOMPARE(document->pages.size(), perPage.size());

    for (int p = 0; p < perPage.size(); ++p) {
        const ReportPage &page = document->pages.at(p);
        QCOMPARE(textItems(page, "Talvix Corvala 1.0").size(), p == 0 ? 1 : 0);
        // The column header band opens every page, below the title band on the first.
        const double headerTop = p == 0 ? TitleHeight : 0;
        // One header that is unique to the listing stands for the whole band: "Banco" would not do
        // for the check listings' test of the band, "Código" does.
        const QList<ReportItem> headers = textItems(page, report == "Banco" ? "Estado" : "Código");
        QCOMPARE(headers.size(), 1);
        COMPARE_MM(headers.first().rect.top(), headerTop);

        const QList<double> tops = detailTops(page);
        QCOMPARE(tops.size(), perPage.at(p));
        // The third row of the first page, row 2, is expected at 45.24 + 6.35 + 12.70 + 0.79 =
        // 65.08 mm; on a later page the same row is at 19.84 mm.
        for (int row = 0; row < tops.size(); ++row)
            COMPARE_MM(tops.at(row), headerTop + HeaderHeight + row * DetailHeight + 0.79);

        const QList<ReportItem> footer = textItems(page, ListingLayout::footerText());
        QCOMPARE(footer.size(), p == perPage.size() - 1 ? 1 : 0);
        if (!footer.isEmpty()) {
            // The summary follows the last row directly instead of standing at the foot of the
            // page.
            const double summaryTop = headerTop + HeaderHeight + tops.size() * DetailHeight;
            QVERIFY(summaryTop + summaryHeight <= PageHeight);
            const double footerTop = report == "Banco" ? 6.35 : 14.82;
            COMPARE_MM(footer.first().rect.top(), summaryTop + footerTop);
        }
    }
}

// Nothing is added to the tables, so the summary band begins at 51.59 mm in each case. The
// expected rectangles hold the left edge, top, width and height in millimetres inside the margins.
void TestListings::firstPagePositions_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect"); // on the page; width -1 where it follows the text
    QTest::addColumn<int>("alignment");

    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;
    const int centre = Qt::AlignHCenter;
    for (const QString report : {"Banco", "ChEmitido", "ChRecebido"}) {
        const QByteArray r = report.toLatin1() + ": ";
        QTest::newRow(r + "title")
            << report << "Talvix Corvala 1.0" << QRectF(0, 0, -1, 4.76) << left;
        QTest::newRow(r + "company") << report << "Empresa:" << QRectF(0, 6.35, -1, 4.76) << left;
        QTest::newRow(r + "phone") << report << "Fone:" << QRectF(0, 10.85, -1, 4.76) << left;
    }

    QTest::newRow("Banco: header Banco") << "Banco"
                                         << "Banco" << QRectF(0.00, 45.24, 65.88, 4.76) << left;
    QTest::newRow("Banco: header Endereço")
        << "Banco"
        << "Endereço" << QRectF(66.67, 45.24, 59.27, 4.76) << left;
    QTest::newRow("Banco: header Cidade") << "Banco"
                                          << "Cidade" << QRectF(126.47, 45.24, 40.75, 4.76) << left;
    QTest::newRow("Banco: header Estado") << "Banco"
                                          << "Estado" << QRectF(168.01, 45.24, 27.52, 4.76) << left;
    QTest::newRow("Banco: footer") << "Banco" << ListingLayout::footerText()
                                   << QRectF(0.00, 51.59 + 6.35, 195.79, 4.76) << centre;

    // Shared by both check listings, whose columns are the same. The header "Valor" starts at
    // 170.92 mm, slightly right of the amounts at 170.66, and ends at 170.92 + 24.87 = 195.79, the
    // band's edge.
    const struct
    {
        const char *text;
        double left;
        double width;
    } checkHeaders[] = {{"Código", 0.00, 12.96},    {"Banco", 13.76, 60.85},
                        {"Agência", 75.67, 24.61},  {"Conta", 101.07, 24.61},
                        {"Emissão", 126.47, 21.17}, {"Bom Para", 148.43, 21.43},
                        {"Valor", 170.92, 24.87}};
    for (const QString report : {"ChEmitido", "ChRecebido"}) {
        const QByteArray r = report.toLatin1() + ": ";
        for (const auto &header : checkHeaders)
            QTest::newRow(r + "header " + header.text)
                << report << QString(header.text) << QRectF(header.left, 45.24, header.width, 4.76)
                << left;
        // On an empty listing the label stands at 51.59 + 2.12 = 53.71 mm. Its width follows the
        // bold text, hence the -1.
        QTest::newRow(r + "total")
            << report << "Total:" << QRectF(159.28, 51.59 + 2.12, -1, 5.03) << left;
    }
    // The footers have rows of their own because they differ: this one begins 2.12 mm further
    // right than that of the received checks, at the same height.
    QTest::newRow("ChEmitido: footer") << "ChEmitido" << ListingLayout::footerText()
                                       << QRectF(2.12, 51.59 + 14.82, 195.79, 4.76) << centre;
    QTest::newRow("ChRecebido: footer") << "ChRecebido" << ListingLayout::footerText()
                                        << QRectF(0.00, 51.59 + 14.82, 195.79, 4.76) << centre;
}

// One method serves both kinds of item. Those of fixed width are compared in full, and those that
// follow their text only by left edge, top and height.
void TestListings::firstPagePositions()
{
    QFETCH(QString, report);
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(int, alignment);

    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const QList<ReportItem> found = textItems(document->pages.first(), text);
    QVERIFY(!found.isEmpty());
    // A text may occur more than once, so the first item in page order is taken and the others are
    // not looked at.
    const ReportItem item = found.first();
    COMPARE_MM(item.rect.left(), rect.left());
    COMPARE_MM(item.rect.top(), rect.top());
    COMPARE_MM(item.rect.height(), rect.height());
    if (rect.width() >= 0)
        COMPARE_MM(item.rect.width(), rect.width());
    // Only the horizontal flags are compared; the vertical ones are masked out.
    QCOMPARE(int(item.alignment & Qt::AlignHorizontal_Mask), alignment);
    // Clipping goes with a fixed width: a text that sets its own width must not be cut.
    QCOMPARE(item.clip, rect.width() >= 0);
}

// Holds the box as designed and the side it is anchored to. Texts of different anchors are
// included because the width depends on the font in use and the box may then grow or shrink to
// either side.
void TestListings::autoWidthsFollowText_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("designLeft");
    QTest::addColumn<double>("designWidth");
    QTest::addColumn<int>("alignment");

    const QString date = "Data: " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Its right edge, 166.16 + 29.63 = 195.79 mm, is the band's edge, so a wider date must grow to
    // the left and not off the band.
    QTest::newRow("date") << "Banco" << date << 166.16 << 29.63 << int(Qt::AlignRight);
    QTest::newRow("company") << "ChEmitido"
                             << "Empresa:" << 0.00 << 17.20 << int(Qt::AlignLeft);
    QTest::newRow("phone") << "ChEmitido"
                           << "Fone:" << 0.00 << 10.05 << int(Qt::AlignLeft);
    QTest::newRow("bank heading") << "Banco"
                                  << "Relação de Bancos" << 59.27 << 72.76 << int(Qt::AlignHCenter);
    QTest::newRow("issued heading")
        << "ChEmitido"
        << "Relação de Cheque Emitido" << 42.86 << 106.36 << int(Qt::AlignHCenter);
    QTest::newRow("received heading")
        << "ChRecebido"
        << "Relação de Cheque Recebido" << 40.48 << 111.65 << int(Qt::AlignHCenter);
    QTest::newRow("total") << "ChRecebido"
                           << "Total:" << 159.28 << 10.85 << int(Qt::AlignLeft);
}

void TestListings::autoWidthsFollowText()
{
    QFETCH(QString, report);
    QFETCH(QString, text);
    QFETCH(double, designLeft);
    QFETCH(double, designWidth);
    QFETCH(int, alignment);

    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    // Takes the text only if it stands once on the page, since a second one would make it unclear
    // whose width is measured.
    const ReportItem item = textItem(document->pages.first(), text);
    QCOMPARE(item.text, text);
    // The fonts in use have the metrics of the named ones, so the widths come within some
    // per cent of the designed ones, while the anchored edge or centre stays exactly in place.
    QVERIFY2(near(item.rect.width(), designWidth, designWidth * 0.07),
             qPrintable(QString::number(item.rect.width())));
    QVERIFY(!item.clip);
    // Compares the one part that must not move. For the issued checks' heading that is the middle,
    // 42.86 + 106.36 / 2 = 96.04 mm, while both edges may differ from the design.
    if (alignment == Qt::AlignLeft)
        COMPARE_MM(item.rect.left(), designLeft);
    else if (alignment == Qt::AlignRight)
        COMPARE_MM(item.rect.right(), designLeft + designWidth);
    else
        COMPARE_MM(item.rect.center().x(), designLeft + designWidth / 2);
}

// Checks the fonts on the first page, with one record so that a detail text is among them. The
// items carry the requested family, size and style, which does not yet show what will be drawn.
void TestListings::fontsAsNamed()
{
    addRecords("ChEmitido", 1);
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.first();
    const struct
    {
        QString text;
        QString family;
        double points;
        bool bold;
        bool italic;
    } expected[] = {
        {"Talvix Corvala 1.0", "Arial", 11, true, true},
        {"Empresa:", "Arial", 11, false, false},
        {"Relação de Cheque Emitido", "Times New Roman", 26, false, true},
        {"Bom Para", "Arial", 11, false, false},
        {"Banco 1", "Arial", 11, false, false},
        {"Total:", "Arial", 11, true, false},
        {ListingLayout::footerText(), "Arial", 8, false, false},
    };
    for (const auto &e : expected) {
        const ReportItem item = textItem(page, e.text);
        QCOMPARE(item.text, e.text);
        QCOMPARE(item.font.family(), e.family);
        QCOMPARE(item.font.pointSizeF(), e.points);
        QCOMPARE(item.font.bold(), e.bold);
        QCOMPARE(item.font.italic(), e.italic);
    }
#ifdef Q_OS_LINUX
    // QFontInfo gives the font that Qt found for the request. The Liberation fonts have the
    // metrics of Arial and Times New Roman, and the seven per cent allowed in autoWidthsFollowText
    // relies on such a match.
    QCOMPARE(QFontInfo(textItem(page, "Empresa:").font).family(), QString("Liberation Sans"));
    QCOMPARE(QFontInfo(textItem(page, "Relação de Cheque Emitido").font).family(),
             QString("Liberation Serif"));
#endif
}

// Stores a complete check and expects seven of its fields in the row, at the left edges of their
// columns. The values are short, so none of them may be clipped.
void TestListings::detailTexts()
{
    {
        TableCursor table("TblChRecebido.DB");
        QVERIFY(table.open());
        QVERIFY(table.append());
        table.setValue("Codigo", 7);
        table.setValue("Banco", "Banco do Povo");
        table.setValue("Agencia", "0123");
        table.setValue("Conta", "45678-9");
        table.setValue("Emissao", QDate(2024, 3, 5));
        table.setValue("Valor", 1500.0);
        table.setValue("ValorExtenso", "Um Mil,  e Quinhentos Reais.");
        table.setValue("Nominal", "Fulano");
        table.setValue("BomPara", QDate(2024, 4, 10));
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport("ChRecebido")->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.first();
    const struct
    {
        QString text;
        double left;
    } expected[] = {{"7", 0.00},
                    {"Banco do Povo", 13.76},
                    {"0123", 75.67},
                    {"45678-9", 101.07},
                    {"05/03/2024", 126.47},
                    {"10/04/2024", 148.43},
                    {"R$\u00a01.500,00", 170.66}};
    for (const auto &e : expected) {
        // The amount also appears as the total of this one-record listing, so the row's top, 52.38
        // mm, picks the right item.
        const ReportItem item = itemAt(page, e.text, FirstDetailTop + 0.79);
        QVERIFY2(item.text == e.text, qPrintable(e.text));
        COMPARE_MM(item.rect.left(), e.left);
        COMPARE_MM(item.rect.height(), 4.76);
        QCOMPARE(item.font.pointSizeF(), 11.0);
        QVERIFY(!item.clip);
    }
    // Only the declared columns are listed.
    QVERIFY(textItems(page, "Um Mil,  e Quinhentos Reais.").isEmpty());
    QVERIFY(textItems(page, "Fulano").isEmpty());
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // textItem gives nothing for a repeated text, so this also shows that the date stands on the
    // page once.
    QCOMPARE(textItem(page, "Data: " + today).text, "Data: " + today);
}

// Here each text occurs once, as a bank listing has no total to repeat a value, so it can be found
// without its height.
void TestListings::bankDetailTexts()
{
    {
        TableCursor table("TblBanco.DB");
        QVERIFY(table.open());
        QVERIFY(table.append());
        table.setValue("Codigo", 341);
        table.setValue("Nome", "Banco Azul");
        table.setValue("Endereço", "Av. Central, 10");
        table.setValue("Cidade", "Recife");
        table.setValue("Estado", "PE");
        table.setValue("Cep", "50000-000");
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport("Banco")->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.first();
    const struct
    {
        QString text;
        double left;
    } expected[] = {
        {"Banco Azul", 0.00}, {"Av. Central, 10", 66.67}, {"Recife", 126.47}, {"PE", 168.01}};
    for (const auto &e : expected) {
        const ReportItem item = textItem(page, e.text);
        QVERIFY2(item.text == e.text, qPrintable(e.text));
        COMPARE_MM(item.rect.left(), e.left);
        COMPARE_MM(item.rect.top(), FirstDetailTop + 0.79);
    }
    // Stored fields that are not columns of the listing must leave no text behind.
    QVERIFY(textItems(page, "341").isEmpty());
    QVERIFY(textItems(page, "50000-000").isEmpty());
    QVERIFY(textItems(page, "Total:").isEmpty());
}

// Covers a first, a middle and a last column, and a number as well as texts. The limit is the left
// edge of the next column, or 195.79 mm where there is none.
void TestListings::longTextsCutAtNextColumn_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("left");
    // Where the next column's text begins; the band's edge for the last column.
    QTest::addColumn<double>("limit");

    const QString longName = "Banco Cooperativo de Crédito dos Produtores Rurais e Empresários "
                             "do Vale do Rio Grande do Sul Ltda.";
    QTest::newRow("bank name") << "Banco"
                               << "Nome" << QVariant(longName) << 0.00 << 66.67;
    QTest::newRow("bank address") << "Banco"
                                  << "Endereço"
                                  << QVariant("Avenida Presidente Juscelino Kubitschek de "
                                              "Oliveira, 1909, Torre Sul, 25º andar")
                                  << 66.67 << 126.47;
    QTest::newRow("bank state, last column")
        << "Banco"
        << "Estado" << QVariant("MMMMMMMMMMMMMMMMMMMM") << 168.01 << 195.79;
    QTest::newRow("check bank") << "ChEmitido"
                                << "Banco" << QVariant(longName) << 13.76 << 75.67;
    QTest::newRow("check code") << "ChRecebido"
                                << "Codigo" << QVariant(2147483647) << 0.00 << 13.76;
}

// Checks the cut from both sides: the text must be shorter than the value, yet not shorter than a
// third of it. A name of 99 characters has to keep at least 33, and a code of ten digits keeps
// three to nine.
void TestListings::longTextsCutAtNextColumn()
{
    QFETCH(QString, report);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(double, left);
    QFETCH(double, limit);

    {
        TableCursor table(tableOf(report));
        QVERIFY(table.open());
        QVERIFY(table.append());
        QVERIFY(table.setValue(field, value));
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    // Looked up by place, since the text that remains depends on the font. If no item is there it
    // stays a default one, and the empty text fails below.
    ReportItem cut;
    for (const ReportItem &item : document->pages.first().items) {
        if (near(item.rect.top(), FirstDetailTop + 0.79) && near(item.rect.left(), left))
            cut = item;
    }
    const QString full = value.toString();
    // The remainder must be the value's own beginning, with no ellipsis added.
    QVERIFY2(!cut.text.isEmpty() && full.startsWith(cut.text), qPrintable(cut.text));
    QVERIFY2(cut.text.size() < full.size(), qPrintable(cut.text));
    // Cut at the last character that still fits, not earlier.
    QVERIFY2(cut.text.size() >= full.size() / 3, qPrintable(cut.text));
    QVERIFY(cut.clip);
    // The box ends where the neighbour begins, so whatever the last glyph does, it is not drawn
    // into the next column.
    COMPARE_MM(cut.rect.right(), limit);
}

void TestListings::amountsNeverCut_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    // Whether the amount is too wide for its column and ends at the band's edge.
    QTest::addColumn<bool>("atBandEdge");

    QTest::newRow("fits") << "ChEmitido" << 99999.99 << "R$\u00a099.999,99" << false;
    QTest::newRow("hundred thousand") << "ChEmitido" << 100000.0 << "R$\u00a0100.000,00" << true;
    QTest::newRow("widest worded") << "ChRecebido" << 999999.99 << "R$\u00a0999.999,99" << true;
    QTest::newRow("millions") << "ChEmitido" << 12345678.9 << "R$\u00a012.345.678,90" << true;
    QTest::newRow("billions") << "ChRecebido" << 99999999999.99 << "R$\u00a099.999.999.999,99"
                              << true;
}

// An amount in a detail row keeps every digit: one too wide for its column ends at the band's
// edge, and the date before it is cut where the amount begins rather than printed under it.
void TestListings::amountsNeverCut()
{
    QFETCH(QString, report);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QFETCH(bool, atBandEdge);

    // The date as it reads when whole, 28/12/2026, from the default locale; the text on the page
    // is either this or a beginning of it.
    const QString date = QLocale().toString(QDate(2026, 12, 28), QLocale::ShortFormat);
    {
        TableCursor table(tableOf(report));
        QVERIFY(table.open());
        QVERIFY(table.append());
        QVERIFY(table.setValue("Codigo", 1));
        QVERIFY(table.setValue("BomPara", QDate(2026, 12, 28)));
        QVERIFY(table.setValue("Valor", amount));
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.first();
    const double top = FirstDetailTop + 0.79;
    const ReportItem value = itemAt(page, shown, top);
    QCOMPARE(value.text, shown);
    QVERIFY(!value.clip);
    // The place that an amount has runs from 170.66 to 195.79 mm. One that fits keeps the left
    // edge; a wider one keeps the right edge and starts further left.
    if (atBandEdge) {
        COMPARE_MM(value.rect.right(), 195.79);
        QVERIFY(value.rect.left() < 170.66);
    } else {
        COMPARE_MM(value.rect.left(), 170.66);
        QVERIFY(value.rect.right() <= 195.79);
    }
    // Found by the left edge of its column, which does not move when the date is shortened.
    ReportItem bomPara;
    for (const ReportItem &item : page.items) {
        if (near(item.rect.top(), top) && near(item.rect.left(), 148.43))
            bomPara = item;
    }
    // Whole, or cut short with an ellipsis so that no other date is read.
    if (bomPara.text != date) {
        // chopped(1) takes off the ellipsis, and the rest must be how the date begins. Without the
        // mark, a date cut after "28/12/20" could be read as the year 2020.
        QVERIFY2(bomPara.text.endsWith(u'\u2026') && date.startsWith(bomPara.text.chopped(1)),
                 qPrintable(bomPara.text));
        QVERIFY(bomPara.clip);
    }
    // The two texts may touch but not overlap, whether the date was shortened or not.
    QVERIFY(bomPara.rect.right() <= value.rect.left() + 1e-6);
}

// Pairs the stored amounts with the text of their total. It has sums on both sides of the width
// that fits, an empty table, an empty amount and values on a rounding edge.
void TestListings::total_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QVariantList>("amounts");
    QTest::addColumn<QString>("total");

    // Whether the total is too wide for its place under the amounts and ends at the band's edge.
    QTest::addColumn<bool>("atBandEdge");

    QTest::newRow("empty") << "ChEmitido" << QVariantList() << "R$\u00a00,00" << false;
    QTest::newRow("one") << "ChEmitido" << QVariantList{1500.0} << "R$\u00a01.500,00" << false;
    QTest::newRow("cents add up") << "ChRecebido" << QVariantList{0.1, 0.2, 1250.5, 0.01}
                                  << "R$\u00a01.250,81" << false;
    // QVariant() leaves the amount empty. The record still takes a row, so the summary stands two
    // rows down, but it adds nothing to the sum.
    QTest::newRow("empty amount counts as zero")
        << "ChRecebido" << QVariantList{QVariant(), 99.99} << "R$\u00a099,99" << false;
    // Each amount counts as it is shown, rounded to cents half away from zero.
    QTest::newRow("amounts counted as shown")
        << "ChEmitido" << QVariantList{0.005, 0.005, 0.005} << "R$\u00a00,03" << false;
    // Each is rounded first, 1,01 + 1,01 + 0,02 = 2,04. Adding first would give 2,025 and so 2,03
    // at most.
    QTest::newRow("half cents away from zero")
        << "ChRecebido" << QVariantList{1.005, 1.005, 0.015} << "R$\u00a02,04" << false;
    QTest::newRow("widest that fits")
        << "ChEmitido" << QVariantList{99999.99} << "R$\u00a099.999,99" << false;
    // The sum is too wide here although neither of the amounts needs as much room, so the total
    // has to be placed by its own width.
    QTest::newRow("millions") << "ChEmitido" << QVariantList{999999.99, 1000000.01}
                              << "R$\u00a02.000.000,00" << true;
    QTest::newRow("billions") << "ChRecebido" << QVariantList{999999999999.99, 999999999999.99}
                              << "R$\u00a01.999.999.999.999,98" << true;
    // Amounts just under their whole cents as doubles (0,29 × 100 is 28,999…) still count whole.
    QTest::newRow("cents just under as doubles")
        << "ChEmitido" << QVariantList{0.29, 1.15, 4.35, 1234.57} << "R$\u00a01.240,36" << false;
}

// Finds the label and the sum in the summary and checks that they keep together, wherever the
// width of the sum puts them.
void TestListings::total()
{
    QFETCH(QString, report);
    QFETCH(QVariantList, amounts);
    QFETCH(QString, total);
    QFETCH(bool, atBandEdge);

    {
        TableCursor table(tableOf(report));
        QVERIFY(table.open());
        for (const QVariant &amount : amounts) {
            // The records share one code, which does no harm: the listing does not tell them apart
            // by it.
            QVERIFY(table.append());
            QVERIFY(table.setValue("Codigo", 1));
            QVERIFY(table.setValue("Valor", amount));
            QVERIFY(table.post());
        }
    }
    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.last();
    // With four amounts at most, everything stays on one page, so the first row's top can be used.
    // One amount puts the summary at 51.59 + 6.35 = 57.94 mm.
    const double summaryTop = FirstDetailTop + amounts.size() * DetailHeight;
    const ReportItem label = textItem(page, "Total:");
    COMPARE_MM(label.rect.top(), summaryTop + 2.12);
    QVERIFY(label.font.bold());

    // The sum follows the label on its line, under the amounts, inside the summary band.
    const ReportItem sum = itemAt(page, total, summaryTop + 2.12);
    QCOMPARE(sum.text, total);
    COMPARE_MM(sum.rect.height(), 5.03);
    QVERIFY(sum.font.bold());
    // Never cut: a total too wide for its place ends at the band's edge, and the label moves
    // left as far, keeping the gap between them.
    QVERIFY(!sum.clip);
    if (atBandEdge) {
        COMPARE_MM(sum.rect.right(), 195.79);
        QVERIFY(sum.rect.left() < 170.66);
    } else {
        COMPARE_MM(sum.rect.left(), 170.66);
        QVERIFY(sum.rect.right() <= 195.79);
    }
    // The label moves by as much as the sum did. A sum starting at 165.66 mm, 5 mm left of its
    // place, puts the label at 154.28; one in its place leaves it at 159.28.
    COMPARE_MM(label.rect.left(), 159.28 - (170.66 - sum.rect.left()));
    // The designed label ends at 159.28 + 10.85 = 170.13 mm, just short of the sum, so an unmoved
    // label would be printed over by a wide one.
    QVERIFY(sum.rect.left() >= label.rect.right());
}

// 75 records lie on three pages as 32, 39 and 4. The total, 75 * 2.5 = 187.50, can come out right
// only if the records of the earlier pages are counted as well.
void TestListings::totalCoversEveryPage()
{
    addRecords("ChEmitido", 75, 2.5);
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    QCOMPARE(document->pages.size(), 3);
    QCOMPARE(textItem(document->pages.last(), "R$\u00a0187,50").text, "R$\u00a0187,50");
    QVERIFY(textItems(document->pages.first(), "Total:").isEmpty());
}

// Lists the orders in which pages may be asked for. Each of them includes page 2, which carries
// the total, so the sum is checked in each row.
void TestListings::totalWhicheverPageComesFirst_data()
{
    QTest::addColumn<QList<int>>("order"); // pages asked for, from 0; the last one is 2
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("details"); // records on each page
    const QList<int> fourOnLast{32, 39, 4};
    QTest::newRow("in order") << QList<int>{0, 1, 2} << 75 << fourOnLast;
    QTest::newRow("last first") << QList<int>{2} << 75 << fourOnLast;
    QTest::newRow("skipping one") << QList<int>{0, 2} << 75 << fourOnLast;
    QTest::newRow("back and forth") << QList<int>{1, 0, 0, 1, 2, 2} << 75 << fourOnLast;
    // The second page is full, so the total stands alone on the last one.
    QTest::newRow("total alone, last first") << QList<int>{2} << 71 << QList<int>{32, 39, 0};
}

// Uses the generator directly because pages() lays a listing out as a whole, while here single
// pages are asked for out of order and repeatedly. Neither may change a page's records or the sum.
void TestListings::totalWhicheverPageComesFirst()
{
    QFETCH(QList<int>, order);
    QFETCH(int, records);
    QFETCH(QList<int>, details);
    addRecords("ChEmitido", records, 2.5);
    const QString total = QLocale().toCurrencyString(records * 2.5);
    TRltChEmitido listing;
    ReportGenerator generator(listing.layout(), listing.rows());
    QVERIFY(generator.start());
    // The number of pages is known before a page has been laid out.
    QCOMPARE(generator.pageCount(), 3);
    for (int page : order) {
        const ReportPage laidOut = generator.page(page);
        QCOMPARE(detailTops(laidOut).size(), details.at(page));
        // The last page must show the sum of all records even when it is the first page asked for,
        // so the total cannot depend on the earlier pages having been laid out.
        if (page == 2)
            QCOMPARE(textItem(laidOut, total).text, total);
    }
    // By now page 2 has been asked for, in whichever order, and the generator must regard the
    // records as counted.
    QVERIFY(generator.isCounted());
}

// Runs one Report object twice with records written in between. The first run finds none and must
// not leave the second with an outdated, empty result.
void TestListings::listsWhatWasWrittenSinceLastRun()
{
    const std::unique_ptr<Report> listing = makeReport("ChEmitido");
    QVERIFY(detailTops(listing->pages()->pages.first()).isEmpty());
    // Written the way the issued-check window writes, through its own cursor and table name.
    addRecords("ChEmitido", 2);
    const std::optional<ReportDocument> document = listing->pages();
    QVERIFY(document);
    QCOMPARE(detailTops(document->pages.first()).size(), 2);
    QCOMPARE(textItem(document->pages.first(), "Banco 2").text, "Banco 2");
}

// The table goes after the report has been made, and pages() must then give no document, rather
// than an empty or partial one, and say which table failed.
void TestListings::readErrorReported()
{
    addRecords("Banco", 3);
    const std::unique_ptr<Report> listing = makeReport("Banco");
    dropTable("TblBanco.DB");
    // Marks the next check as an expected failure on a server, so nothing may come between the
    // two. Abort leaves the test there, as the box counted below does not appear.
    if (EngineFixture::onServer())
        QEXPECT_FAIL("", DroppedTableUnseenOnServer, Abort);
    QVERIFY(!listing->pages());
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains("TblBanco"), qPrintable(m_boxes.first()));
}

// A plain look at the text of the file: fixed texts, the record's values and the footer's number
// must all be readable. The amount is searched for without its currency sign, so the space between
// them does not matter.
void TestListings::pdfHoldsTheListing()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    {
        TableCursor table("TblChEmitido.db");
        QVERIFY(table.open());
        QVERIFY(table.append());
        table.setValue("Codigo", 12);
        table.setValue("Banco", "Banco do Povo");
        table.setValue("Emissao", QDate(2024, 3, 5));
        table.setValue("Valor", 1500.0);
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    const QString pdf = out.filePath("listing.pdf");
    {
        // The block ends the writer, and with it the file, before pdftotext reads it.
        QPdfWriter writer(pdf);
        QVERIFY(ReportPainter::paint(*document, &writer));
    }
    const QString text = PdfWords::toolOutput("pdftotext", {"-layout", pdf, "-"});
    for (const QString &expected :
         {QString("Relação de Cheque Emitido"), QString("Bom Para"), QString("Banco do Povo"),
          QString("05/03/2024"), QString("1.500,00"), QString("Total:"),
          QString("CNPJ 00.000.000/0000-00")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
}

// The lowest resolution makes a device unit as large as a point, the highest makes it tiny;
// positions and sizes must come out the same on paper.
void TestListings::pdfPositionsAtAnyResolution_data()
{
    QTest::addColumn<int>("resolution");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

// Reads the words back in millimetres from the paper's edge and compares two of them with their
// places in the layout.
void TestListings::pdfPositionsAtAnyResolution()
{
    QFETCH(int, resolution);
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const std::optional<ReportDocument> document = makeReport("Banco")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    const QString pdf = out.filePath("banks.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(resolution);
        QVERIFY(ReportPainter::paint(*document, &writer));
    }
    QVERIFY(PdfWords::toolOutput("pdftotext", {"-bbox", pdf, "-"})
                .contains("<page width=\"612.000000\" height=\"792.000000\">"));
    // insert() replaces an earlier box with the same text, so a repeated word keeps the last one.
    QHash<QString, QRectF> boxes;
    for (const PdfWords::Word &word : PdfWords::read(pdf))
        boxes.insert(word.text, word.box);
    // Glyph boxes start at the pen position, give or take a glyph's side bearing.
    QVERIFY(boxes.contains("Fone:"));
    QVERIFY(near(boxes["Fone:"].left(), 10, 1.0 * Point));
    QVERIFY(boxes.contains("Estado"));
    QVERIFY2(near(boxes["Estado"].left(), 10 + 168.01, 1.0 * Point),
             qPrintable(QString::number(boxes["Estado"].left())));
    // 45.24 mm inside the margin is 55.24 mm on the paper. The height gets two points of room,
    // more than the left edge, because the box's top depends on the font's ascent.
    QVERIFY2(near(boxes["Estado"].top(), 10 + 45.24, 2.0 * Point),
             qPrintable(QString::number(boxes["Estado"].top())));
    // 11-point text stays 11 points high whatever the resolution.
    QVERIFY2(near(boxes["Estado"].height(), 11 * 1.15 * Point, 1.5 * Point),
             qPrintable(QString::number(boxes["Estado"].height())));
}

// Puts the widest values into one record and checks on the finished file that no word leaves the
// band, none runs into the next column, and the label does not reach the total.
void TestListings::pdfKeepsLongTextsAndHugeTotalInside()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    {
        TableCursor table("TblChEmitido.db");
        QVERIFY(table.open());
        QVERIFY(table.append());
        table.setValue("Codigo", 2147483647);
        table.setValue("Banco", "Banco Cooperativo de Crédito dos Produtores Rurais e "
                                "Empresários do Vale do Rio Grande do Sul Ltda.");
        table.setValue("Agencia", "0001");
        table.setValue("Valor", 99999999999.99);
        QVERIFY(table.post());
    }
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    const QString pdf = out.filePath("long.pdf");
    {
        QPdfWriter writer(pdf);
        QVERIFY(ReportPainter::paint(*document, &writer));
    }
    // The row's band on the paper, 61.59 to 67.94 mm. A word's top decides whether it is checked
    // as part of the row or of the summary.
    const double detailTop = 10 + FirstDetailTop;
    const double summaryTop = detailTop + DetailHeight;
    // A glyph's side bearing gives half a point of room.
    const double bandEdge = 10 + 195.79 + 0.5 * Point;
    // These are the texts' left edges inside the margins; the loop adds the 10 mm of the margin.
    const QList<double> columnStarts = {0.00, 13.76, 75.67, 101.07, 126.47, 148.43, 170.66};
    // -1 means not found yet, and the check after the loop refuses it.
    double totalLeft = -1;
    double labelRight = -1;
    int detailWords = 0;
    bool amountWhole = false;
    for (const PdfWords::Word &word : PdfWords::read(pdf)) {
        QVERIFY2(word.box.right() <= bandEdge, qPrintable(word.text));
        if (word.box.top() > detailTop && word.box.top() < summaryTop) {
            ++detailWords;
            // The amount is too wide for its column and ends at the band's edge instead.
            if (word.text == "R$" || word.text == "99.999.999.999,99") {
                // Only the number sets the flag, as the currency sign alone would not show that
                // the digits are complete.
                amountWhole = amountWhole || word.text != "R$";
                continue;
            }
            // Each word of a detail text ends before the next column's text begins.
            int column = 0;
            // Moves on while the word starts at or after the next column, with half a point of
            // allowance for a glyph that begins slightly early. The last column has no successor,
            // so the band's edge is its only limit.
            while (column + 1 < columnStarts.size() &&
                   word.box.left() >= 10 + columnStarts.at(column + 1) - 0.5 * Point)
                ++column;
            if (column + 1 < columnStarts.size())
                QVERIFY2(word.box.right() <= 10 + columnStarts.at(column + 1) + 0.5 * Point,
                         qPrintable(word.text));
        }
        if (word.box.top() > summaryTop && word.text == "Total:")
            labelRight = word.box.right();
        if (word.box.top() > summaryTop && word.text.contains("99.999.999.999,99"))
            totalLeft = word.box.left();
    }
    // Guards against a file with hardly any words, for which the loop would have found nothing
    // wrong.
    QVERIFY(detailWords > 3);
    QVERIFY(amountWhole);
    QVERIFY(totalLeft > 0 && labelRight > 0);
    QVERIFY(labelRight <= totalLeft);
}

// Texts met again are shaped once and drawn from their glyphs on a PDF of the measuring
// resolution: the words stand where the texts drawn one by one stand.
void TestListings::shapedTextsPrintAsTextsDo()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    // Two pages, with 32 equal amounts on the first, give the generator many texts that it meets
    // again.
    addRecords("ChEmitido", 50);
    const std::unique_ptr<Report> report = makeReport("ChEmitido");
    const std::optional<ReportDocument> document = report->pages();
    QVERIFY(document);
    const QList<PdfWords::Word> drawn = PdfWords::of(*document);

    // A second run over the same layout and rows, this time through the generator, whose shaping
    // can be switched.
    ReportGenerator generator(report->layout(), report->rows());
    QVERIFY(generator.start());
    // Asks for the page afresh each time, so that the result shows the setting at the moment of
    // the call. The total does not stand on this page and cannot be counted by mistake.
    const auto shapedAmounts = [&generator] {
        int shaped = 0;
        for (const ReportItem &item : generator.page(0).items)
            shaped += item.text.endsWith("10,00") && !item.glyphs.isEmpty();
        return shaped;
    };
    generator.shapeTexts(true);
    // Checks that shaping takes place at all; otherwise the comparison below would set two files
    // drawn the same way against each other.
    QVERIFY(shapedAmounts() > 10);
    generator.shapeTexts(false);
    QCOMPARE(shapedAmounts(), 0);

    QTemporaryDir out;
    const QString pdf = out.filePath("shaped.pdf");
    // savePdf answers with an error text, which is empty when the file was written.
    QCOMPARE(ReportOutput::savePdf(generator, pdf), QString());
    // The painter asks for shaped texts only while it paints.
    QCOMPARE(shapedAmounts(), 0);
    const QList<PdfWords::Word> shaped = PdfWords::read(pdf);
    // The words are compared pair by pair, so the counts must agree before the loop; the next
    // check makes sure that there is enough to compare.
    QCOMPARE(shaped.size(), drawn.size());
    QVERIFY(shaped.size() > 100);
    for (qsizetype i = 0; i < shaped.size(); ++i) {
        QCOMPARE(shaped.at(i).text, drawn.at(i).text);
        QCOMPARE(shaped.at(i).page, drawn.at(i).page);
        QVERIFY2(near(shaped.at(i).box.left(), drawn.at(i).box.left(), 0.01) &&
                     near(shaped.at(i).box.top(), drawn.at(i).box.top(), 0.01) &&
                     near(shaped.at(i).box.right(), drawn.at(i).box.right(), 0.01),
                 qPrintable(shaped.at(i).text));
    }
}

// Sends the listing to the application's own printer, set to write a PDF, so that the printing
// path is tested without a device.
void TestListings::printsOnTheCurrentPrinter()
{
    if (!PdfWords::available("pdfinfo"))
        QSKIP("pdfinfo is not installed");
    // 32 and 8 records make two pages, since the summary still fits under the eight.
    addRecords("ChRecebido", 40);
    const std::optional<ReportDocument> document = makeReport("ChRecebido")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    QPrinter *printer = Application::instance()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(out.filePath("printed.pdf"));
    QVERIFY(ReportPainter::paint(*document, printer));
    // The printer is shared and stays in use after this test, while the directory is removed at
    // its end.
    printer->setOutputFileName(QString());
    const QString info = PdfWords::toolOutput("pdfinfo", {out.filePath("printed.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
    QVERIFY2(info.contains("612 x 792 pts (letter)"), qPrintable(info));
}

// When the records cannot be read, preview() must report it once and open no window.
void TestListings::previewReadErrorShowsNoPreview()
{
    TRltChRecebido listing;
    dropTable("TblChRecebido.DB");
    bool shown = false;
    QTimer poll;
    // Runs within the preview's own event loop, where preview() would otherwise wait to be closed.
    // Message boxes go to the handler, so a modal widget seen here is taken for the preview.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    poll.start(20);
    listing.preview();
    // On a server the preview does open and the timer closes it, so the next check fails as
    // expected and the test ends there.
    if (EngineFixture::onServer())
        QEXPECT_FAIL("", DroppedTableUnseenOnServer, Abort);
    QVERIFY(!shown);
    QCOMPARE(m_boxes.size(), 1);
}

// Each row gives the stored double and the three ways of writing it. Only the text on screen has
// points between thousands; "~" stands for words that are left empty, as they are at a million.
void TestListings::roundingEdgeAmountsAgree_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("csv");
    QTest::newRow("0,005") << 0.005 << "0,01"
                           << "Um Centavo."
                           << "0,01";
    QTest::newRow("1,005") << 1.005 << "1,01"
                           << "Um Real, e Um Centavo."
                           << "1,01";
    QTest::newRow("2,675") << 2.675 << "2,68"
                           << "Dois Reais, e Sessenta e Oito Centavos."
                           << "2,68";
    QTest::newRow("999.999,995") << 999999.995 << "1.000.000,00"
                                 << "~"
                                 << "1000000,00";
    // Amounts whose double lies just below them, which cutting off instead of rounding gets wrong.
    QTest::newRow("0,29") << 0.29 << "0,29"
                          << "Vinte e Nove Centavos."
                          << "0,29";
    QTest::newRow("1,15") << 1.15 << "1,15"
                          << "Um Real, e Quinze Centavos."
                          << "1,15";
    QTest::newRow("4,35") << 4.35 << "4,35"
                          << "Quatro Reais, e Trinta e Cinco Centavos."
                          << "4,35";
    QTest::newRow("1 234,57") << 1234.57 << "1.234,57"
                              << "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Sete "
                                 "Centavos."
                              << "1234,57";
}

// An amount stored on a rounding edge has the same cents on screen, in its words, in a listing's
// total and in the export.
void TestListings::roundingEdgeAmountsAgree()
{
    // Follows one amount through the formatter, the export, the words and the listing, each of
    // which could round on its own.
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, words);
    QFETCH(QString, csv);
    // Written by another program, in as many digits as the double holds.
    m_engine.sql("TblChRecebido.DB",
                 {QString("INSERT INTO \"TblChRecebido\" (_ordem, \"Codigo\", \"Valor\") "
                          "VALUES (1, 1, %1)")
                      .arg(stored, 0, 'g', 17)});

    // Opened after the insert, so the record is there, and kept open because valor refers to one
    // of its fields.
    TableCursor table("TblChRecebido.DB");
    QVERIFY(table.open());
    const FieldDef &valor = table.field(table.fieldIndex("Valor"));
    // Takes the locale's own form of one unit and puts the expected number in place of its "1,00",
    // so the currency sign and the space need not be spelled out.
    const QString currency = QLocale().toCurrencyString(1.0).replace("1,00", shown);
    QCOMPARE(FieldFormat::displayText(valor, table.value("Valor")), currency);
    // While being edited, an amount has no points between thousands: "1.234,57" becomes "1234,57".
    // The copy leaves shown as it is.
    QCOMPARE(FieldFormat::editText(valor, table.value("Valor")), QString(shown).remove('.'));
    QCOMPARE(CsvWriter::cell(valor, table.value("Valor")), csv);
    // The words made as the amount's box is left.
    QVERIFY(table.edit());
    // Works the words out anew from the stored amount. The record must be in edit mode for it, and
    // posted afterwards before the listing is laid out.
    QVERIFY(table.updateFollower(table.fieldIndex("ValorExtenso")));
    QVERIFY(table.post());
    const QVariant written = table.value("ValorExtenso");
    // An empty field is turned into "~", so that missing words and words of no length are not
    // mistaken for each other.
    QCOMPARE(written.isNull() ? QString("~") : written.toString(), words);

    const std::optional<ReportDocument> document = makeReport("ChRecebido")->pages();
    QVERIFY(document);
    int found = 0;
    for (const ReportItem &item : document->pages.last().items)
        found += item.text == currency;
    // The amount must be read twice, in its row and as the total of this single record. If one of
    // them were rounded differently, only one would match.
    QCOMPARE(found, 2);
}

QTEST_MAIN(TestListings)
#include "tst_listings.moc"
