// The three listings as pages: where every band and element lands, page by page, and the fonts
// they print in.

#include "ListingFixture.h"
#include "reports/ListingLayout.h"

#include <QFontInfo>

// Lays out the three listings through the report engine and checks the resulting page items
// without painting them. A test adds records if it needs rows, makes a Report, calls pages() and
// looks items up by their text. Each method ending in _data supplies the rows that the method of
// the same name reads with QFETCH, so a column's name and type must agree in both. Positions are
// millimetres inside the page margins, from the top left. Tests that add no records find the
// summary band directly under the column headers.
class TestListingLayout : public ListingFixture
{
    Q_OBJECT

private slots:
    void pageBreaks_data();
    void pageBreaks();
    void firstPagePositions_data();
    void firstPagePositions();
    void autoWidthsFollowText_data();
    void autoWidthsFollowText();
    void fontsAsNamed();
};

// The record counts stand on both sides of each break: the last one at which the summary still
// fits, the first at which it moves on, and a page filled to its last row. A first page takes 32
// records and a later one 39, because the title band takes room on the first. A 0 at the end of
// perPage is a page with column headers and summary but no records.
void TestListingLayout::pageBreaks_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("records");
    // Records listed on each page; the summary closes the last page.
    QTest::addColumn<QList<int>>("perPage");
    QTest::addColumn<double>("summaryHeight");

    const double checks = 21.17;
    // This summary is 9.26 mm shorter than that of the checks, which leaves room for one more
    // record above it: 30 instead of 29.
    const double banks = 11.91;
    QTest::newRow("empty") << "ChEmitido" << 0 << QList<int>{0} << checks;
    QTest::newRow("one record") << "ChEmitido" << 1 << QList<int>{1} << checks;
    QTest::newRow("summary just fits") << "ChEmitido" << 29 << QList<int>{29} << checks;
    QTest::newRow("summary moves on") << "ChEmitido" << 30 << QList<int>{30, 0} << checks;
    QTest::newRow("full first page") << "ChEmitido" << 32 << QList<int>{32, 0} << checks;
    QTest::newRow("one more") << "ChEmitido" << 33 << QList<int>{32, 1} << checks;
    QTest::newRow("two full pages") << "ChRecebido" << 71 << QList<int>{32, 39, 0} << checks;
    QTest::newRow("third page") << "ChRecebido" << 72 << QList<int>{32, 39, 1} << checks;
    QTest::newRow("banks empty") << "Banco" << 0 << QList<int>{0} << banks;
    QTest::newRow("banks summary fits") << "Banco" << 30 << QList<int>{30} << banks;
    QTest::newRow("banks summary moves on") << "Banco" << 31 << QList<int>{31, 0} << banks;
}

// Each expected position is built on the one before: the header's top gives the rows' tops, and
// the number of rows gives the summary's top. A wrong band height therefore shows at the first
// item below that band, even when the page count is still right.
void TestListingLayout::pageBreaks()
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
        const QList<ReportItem> headers = textItems(page, report == "Banco" ? "Estado" : "Código");
        QCOMPARE(headers.size(), 1);
        COMPARE_MM(headers.first().rect.top(), headerTop);

        // The number of rows is compared before their positions, so a lost record fails as a
        // count. The loop then expects each text 0.79 mm below the top of its own band.
        const QList<double> tops = detailTops(page);
        QCOMPARE(tops.size(), perPage.at(p));
        for (int row = 0; row < tops.size(); ++row)
            COMPARE_MM(tops.at(row), headerTop + HeaderHeight + row * DetailHeight + 0.79);

        const QList<ReportItem> footer = textItems(page, ListingLayout::footerText());
        QCOMPARE(footer.size(), p == perPage.size() - 1 ? 1 : 0);
        if (!footer.isEmpty()) {
            // With no records on the page this is the lower edge of the header band, as on the
            // second page of the listing with 30 checks.
            const double summaryTop = headerTop + HeaderHeight + tops.size() * DetailHeight;
            QVERIFY(summaryTop + summaryHeight <= PageHeight);
            const double footerTop = report == "Banco" ? 6.35 : 14.82;
            COMPARE_MM(footer.first().rect.top(), summaryTop + footerTop);
        }
    }
}

// The listings are laid out empty, so the summary begins at 45.24 + 6.35 = 51.59 mm, and the
// offsets 2.12, 6.35 and 14.82 count from there. For example, the label "Total:" is expected at
// 53.71 mm.
void TestListingLayout::firstPagePositions_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("rect"); // on the page; width -1 where it follows the text
    QTest::addColumn<int>("alignment");

    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;
    const int centre = Qt::AlignHCenter;
    for (const QString report : {"Banco", "ChEmitido", "ChRecebido"}) {
        // The report's name goes in front of the tag because the same texts are checked in several
        // listings and the tags must tell the rows apart.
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
        QTest::newRow(r + "total")
            << report << "Total:" << QRectF(159.28, 51.59 + 2.12, -1, 5.03) << left;
    }
    QTest::newRow("ChEmitido: footer") << "ChEmitido" << ListingLayout::footerText()
                                       << QRectF(2.12, 51.59 + 14.82, 195.79, 4.76) << centre;
    QTest::newRow("ChRecebido: footer") << "ChRecebido" << ListingLayout::footerText()
                                        << QRectF(0.00, 51.59 + 14.82, 195.79, 4.76) << centre;
}

// Looks at the first item with the text, so a text that stands on the page more than once is
// checked in one place only.
void TestListingLayout::firstPagePositions()
{
    QFETCH(QString, report);
    QFETCH(QString, text);
    QFETCH(QRectF, rect);
    QFETCH(int, alignment);

    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const QList<ReportItem> found = textItems(document->pages.first(), text);
    QVERIFY(!found.isEmpty());
    const ReportItem item = found.first();
    COMPARE_MM(item.rect.left(), rect.left());
    COMPARE_MM(item.rect.top(), rect.top());
    COMPARE_MM(item.rect.height(), rect.height());
    if (rect.width() >= 0)
        COMPARE_MM(item.rect.width(), rect.width());
    // The mask drops the vertical flags, about which the data says nothing.
    QCOMPARE(int(item.alignment & Qt::AlignHorizontal_Mask), alignment);
    // An item with a designed width is clipped to it, while one that follows its text has nothing
    // to clip. The -1 in the data therefore decides this check as well.
    QCOMPARE(item.clip, rect.width() >= 0);
}

// The alignment says which part of the designed box must hold. The date is aligned right and its
// box ends at 166.16 + 29.63 = 195.79 mm, so that edge stays and the left one moves with the text.
// A centred heading keeps its middle, for the banks 59.27 + 72.76 / 2 = 95.65 mm.
void TestListingLayout::autoWidthsFollowText_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("designLeft");
    QTest::addColumn<double>("designWidth");
    QTest::addColumn<int>("alignment");

    const QString date = "Data: " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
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

void TestListingLayout::autoWidthsFollowText()
{
    QFETCH(QString, report);
    QFETCH(QString, text);
    QFETCH(double, designLeft);
    QFETCH(double, designWidth);
    QFETCH(int, alignment);

    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const ReportItem item = textItem(document->pages.first(), text);
    // Stops the test here when the lookup gave another item than the one wanted, before its
    // geometry is judged.
    QCOMPARE(item.text, text);
    // The fonts in use have the metrics of the named ones, so the widths come within some
    // per cent of the designed ones, while the anchored edge or centre stays exactly in place.
    QVERIFY2(near(item.rect.width(), designWidth, designWidth * 0.07),
             qPrintable(QString::number(item.rect.width())));
    QVERIFY(!item.clip);
    if (alignment == Qt::AlignLeft)
        COMPARE_MM(item.rect.left(), designLeft);
    else if (alignment == Qt::AlignRight)
        COMPARE_MM(item.rect.right(), designLeft + designWidth);
    else
        COMPARE_MM(item.rect.center().x(), designLeft + designWidth / 2);
}

// The record is there so that a detail text, "Banco 1", can be checked beside the fixed ones. The
// font of an item holds the name that was asked for, whatever font is installed; QFontInfo tells
// which one Qt really uses. On Linux these must be the Liberation fonts, whose metrics match Arial
// and Times New Roman, or the widths checked in autoWidthsFollowText would not hold.
void TestListingLayout::fontsAsNamed()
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
    QCOMPARE(QFontInfo(textItem(page, "Empresa:").font).family(), QString("Liberation Sans"));
    QCOMPARE(QFontInfo(textItem(page, "Relação de Cheque Emitido").font).family(),
             QString("Liberation Serif"));
#endif
}

QTEST_MAIN(TestListingLayout)
#include "tst_listinglayout.moc"
