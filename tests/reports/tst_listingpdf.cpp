// What the painter puts into a PDF of the listings and onto the current printer.

#include "ListingFixture.h"
#include "PdfWords.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPainter.h"

#include <QPdfWriter>
#include <QPrinter>

// Paints laid-out listings into PDF files and reads them back with the command line tools
// pdftotext and pdfinfo; a test is skipped where its tool is not installed. Records go in through
// a TableCursor or addRecords, pages() lays them out, and ReportPainter or ReportOutput writes a
// file in a temporary directory. Layout positions count from inside the 10 mm margins while words
// are read back from the paper's edge, so 10 is added to each expected position. Comparisons allow
// for the space between a pen position and the glyph's ink.
class TestListingPdf : public ListingFixture
{
    Q_OBJECT

private slots:
    void pdfHoldsTheListing();
    void pdfPositionsAtAnyResolution_data();
    void pdfPositionsAtAnyResolution();
    void pdfKeepsLongTextsAndHugeTotalInside();
    void shapedTextsPrintAsTextsDo();
    void printsOnTheCurrentPrinter();
};

void TestListingPdf::pdfHoldsTheListing()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    {
        // The cursor ends with this block, so the record is posted and the cursor gone before the
        // report reads the table.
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
        // The writer has its own block so that the file is finished and closed before pdftotext
        // opens it.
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

// At 72 dpi one device unit is a whole point, so any rounding to device units shows most there; at
// 1200 dpi a size taken in device units instead of points would come out far too small.
void TestListingPdf::pdfPositionsAtAnyResolution_data()
{
    QTest::addColumn<int>("resolution");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

void TestListingPdf::pdfPositionsAtAnyResolution()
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
    // The page size is given in points: 612 x 792 is Letter, 8.5 x 11 inches, and must not change
    // with the resolution.
    QVERIFY(PdfWords::toolOutput("pdftotext", {"-bbox", pdf, "-"})
                .contains("<page width=\"612.000000\" height=\"792.000000\">"));
    // A word that occurs more than once keeps only its last box, so the words looked up below
    // should stand once in the bank listing.
    QHash<QString, QRectF> boxes;
    for (const PdfWords::Word &word : PdfWords::read(pdf))
        boxes.insert(word.text, word.box);
    // Glyph boxes start at the pen position, give or take a glyph's side bearing.
    QVERIFY(boxes.contains("Fone:"));
    QVERIFY(near(boxes["Fone:"].left(), 10, 1.0 * Point));
    QVERIFY(boxes.contains("Estado"));
    // The column begins at 168.01 mm in the layout, so at 178.01 mm on the paper. One point, about
    // 0.35 mm, is allowed for the side bearing.
    QVERIFY2(near(boxes["Estado"].left(), 10 + 168.01, 1.0 * Point),
             qPrintable(QString::number(boxes["Estado"].left())));
    QVERIFY2(near(boxes["Estado"].top(), 10 + 45.24, 2.0 * Point),
             qPrintable(QString::number(boxes["Estado"].top())));
    // 11-point text stays 11 points high whatever the resolution.
    QVERIFY2(near(boxes["Estado"].height(), 11 * 1.15 * Point, 1.5 * Point),
             qPrintable(QString::number(boxes["Estado"].height())));
}

// One record with the largest 32-bit code, a long bank name and a huge amount puts the columns and
// the total under strain together. The words are then sorted by height on the paper into the
// detail row and the summary below it.
void TestListingPdf::pdfKeepsLongTextsAndHugeTotalInside()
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
    // The only row covers 61.59 to 67.94 mm on the paper, and words below that belong to the
    // summary.
    const double detailTop = 10 + FirstDetailTop;
    const double summaryTop = detailTop + DetailHeight;
    // A glyph's side bearing gives half a point of room.
    const double bandEdge = 10 + 195.79 + 0.5 * Point;
    const QList<double> columnStarts = {0.00, 13.76, 75.67, 101.07, 126.47, 148.43, 170.66};
    // Both start negative, so that a label or total that is never found fails the check after the
    // loop.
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
                // The currency sign and the number are read as two words; only the number in full
                // shows that no digit was lost.
                amountWhole = amountWhole || word.text != "R$";
                continue;
            }
            // Each word of a detail text ends before the next column's text begins.
            int column = 0;
            // Finds the last column that begins at or before the word. A word at 24 mm is past 10
            // + 13.76 - 0.18 = 23.58, so it belongs to the bank column and must end before the
            // branch column at 85.67 mm.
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
    // Without a least number of words, an empty page would pass the loop with nothing checked. The
    // currency sign and the amount count as two of them.
    QVERIFY(detailWords > 3);
    QVERIFY(amountWhole);
    QVERIFY(totalLeft > 0 && labelRight > 0);
    QVERIFY(labelRight <= totalLeft);
}

// Texts met again are shaped once and drawn from their glyphs on a PDF of the measuring
// resolution: the words stand where the texts drawn one by one stand.
void TestListingPdf::shapedTextsPrintAsTextsDo()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    // 50 records fill the first page with 32 and leave 18 for the second, so the same amount is
    // met again and again across a page break.
    addRecords("ChEmitido", 50);
    const std::unique_ptr<Report> report = makeReport("ChEmitido");
    const std::optional<ReportDocument> document = report->pages();
    QVERIFY(document);
    const QList<PdfWords::Word> drawn = PdfWords::of(*document);

    ReportGenerator generator(report->layout(), report->rows());
    QVERIFY(generator.start());
    // Lays the first page out anew at each call, so the count follows the current setting of
    // shapeTexts.
    const auto shapedAmounts = [&generator] {
        int shaped = 0;
        for (const ReportItem &item : generator.page(0).items)
            shaped += item.text.endsWith("10,00") && !item.glyphs.isEmpty();
        return shaped;
    };
    generator.shapeTexts(true);
    // The page holds 32 equal amounts, but a text is shaped only once it is met again, so fewer
    // than 32 may carry glyphs.
    QVERIFY(shapedAmounts() > 10);
    generator.shapeTexts(false);
    QCOMPARE(shapedAmounts(), 0);

    QTemporaryDir out;
    const QString pdf = out.filePath("shaped.pdf");
    QCOMPARE(ReportOutput::savePdf(generator, pdf), QString());
    // The painter asks for shaped texts only while it paints.
    QCOMPARE(shapedAmounts(), 0);
    const QList<PdfWords::Word> shaped = PdfWords::read(pdf);
    // The loop below pairs the words by index, which makes sense only when both files hold the
    // same number of them.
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

void TestListingPdf::printsOnTheCurrentPrinter()
{
    if (!PdfWords::available("pdfinfo"))
        QSKIP("pdfinfo is not installed");
    // 32 records go on the first page and 8 on the second, which still has room for the summary:
    // two pages.
    addRecords("ChRecebido", 40);
    const std::optional<ReportDocument> document = makeReport("ChRecebido")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    QPrinter *printer = Application::instance()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(out.filePath("printed.pdf"));
    QVERIFY(ReportPainter::paint(*document, printer));
    // The printer belongs to the application and outlives this test, so it must not keep a file
    // name in a directory that is about to be removed.
    printer->setOutputFileName(QString());
    const QString info = PdfWords::toolOutput("pdfinfo", {out.filePath("printed.pdf")});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
    QVERIFY2(info.contains("612 x 792 pts (letter)"), qPrintable(info));
}

QTEST_MAIN(TestListingPdf)
#include "tst_listingpdf.moc"
