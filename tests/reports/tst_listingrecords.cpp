// What the records of the three listings print as: their texts and where long ones are cut, the
// records written since the last run, and a table that cannot be read.

#include "ListingFixture.h"

#include <QApplication>
#include <QTimer>

namespace {

// A fault of the server's cursors: a table dropped under an open cursor sends no notice (its
// trigger goes with it), so the cursor goes on with the records it holds and no read fails.
constexpr char DroppedTableUnseenOnServer[] =
    "on the server a dropped table sends no notice, and the cursor lists what it holds";

} // namespace

// Writes records through a TableCursor, lays the listing out and compares the texts, positions and
// clipping of the detail row. A record is posted and its cursor closed in a block of its own
// before the report is made. Items whose text is known are looked up by it; those that may come
// out cut are found by their place on the page. The last two tests drop the table after the report
// exists and expect a message box, collected in m_boxes, instead of pages. A server goes on with
// the records it holds, so there they are expected to fail.
class TestListingRecords : public ListingFixture
{
    Q_OBJECT

private slots:
    void detailTexts();
    void bankDetailTexts();
    void longTextsCutAtNextColumn_data();
    void longTextsCutAtNextColumn();
    void amountsNeverCut_data();
    void amountsNeverCut();
    void listsWhatWasWrittenSinceLastRun();
    void readErrorReported();

    void previewReadErrorShowsNoPreview();

private:
    // Takes the table away under an open cursor, the way a damaged or replaced file would.
    void dropTable(const QString &table);
};

// The statement needs the bare name, so the part from the first dot is taken off: "TblBanco.DB"
// becomes "TblBanco". The quotes keep its capital letters.
void TestListingRecords::dropTable(const QString &table)
{
    m_engine.sql(table, {QString("DROP TABLE \"%1\"").arg(table.section('.', 0, 0))});
}

void TestListingRecords::detailTexts()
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
        // The top is needed as well as the text: with a single check the amount reads the same in
        // its row and in the total below. The row's texts start at 51.59 + 0.79 = 52.38 mm.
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
    QCOMPARE(textItem(page, "Data: " + today).text, "Data: " + today);
}

// The texts stand at the left edges of their column headers, 0.00, 66.67, 126.47 and 168.01 mm.
// The code and the postal code are stored too, but must not show up on the page, and a bank
// listing has no total.
void TestListingRecords::bankDetailTexts()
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
    QVERIFY(textItems(page, "341").isEmpty());
    QVERIFY(textItems(page, "50000-000").isEmpty());
    QVERIFY(textItems(page, "Total:").isEmpty());
}

// In each row left is where the column's text begins and limit is where its box must end. The
// values are far wider than the space between, so each of them has to be cut.
void TestListingRecords::longTextsCutAtNextColumn_data()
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
    // The largest 32-bit code has ten digits, more than fit in the 13.76 mm before the bank's
    // name.
    QTest::newRow("check code") << "ChRecebido"
                                << "Codigo" << QVariant(2147483647) << 0.00 << 13.76;
}

void TestListingRecords::longTextsCutAtNextColumn()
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
    // The cut text is not known beforehand, so the item is found by its place: the top of the
    // first row and the left edge of the column. If nothing stands there, the text stays empty and
    // the next check fails.
    ReportItem cut;
    for (const ReportItem &item : document->pages.first().items) {
        if (near(item.rect.top(), FirstDetailTop + 0.79) && near(item.rect.left(), left))
            cut = item;
    }
    const QString full = value.toString();
    // What is left must be a plain beginning of the value, so these texts are cut without an
    // ellipsis, unlike the date in amountsNeverCut.
    QVERIFY2(!cut.text.isEmpty() && full.startsWith(cut.text), qPrintable(cut.text));
    QVERIFY2(cut.text.size() < full.size(), qPrintable(cut.text));
    // Cut at the last character that still fits, not earlier.
    QVERIFY2(cut.text.size() >= full.size() / 3, qPrintable(cut.text));
    QVERIFY(cut.clip);
    // The box reaches exactly to the next column, so the clipping keeps even a last, partly
    // fitting glyph off the neighbour's text.
    COMPARE_MM(cut.rect.right(), limit);
}

void TestListingRecords::amountsNeverCut_data()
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
void TestListingRecords::amountsNeverCut()
{
    QFETCH(QString, report);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QFETCH(bool, atBandEdge);

    // Made with the default locale, as the expected listing text is, so that the two can be
    // compared letter by letter.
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
    // The column runs from 170.66 to 195.79 mm. An amount that fits starts at its left edge; a
    // wider one keeps its right end at 195.79 and grows to the left, into the date's column.
    if (atBandEdge) {
        COMPARE_MM(value.rect.right(), 195.79);
        QVERIFY(value.rect.left() < 170.66);
    } else {
        COMPARE_MM(value.rect.left(), 170.66);
        QVERIFY(value.rect.right() <= 195.79);
    }
    // Found by its column's left edge, 148.43 mm, because its text may have been shortened. A date
    // that is missing altogether leaves this empty and fails below, having no ellipsis.
    ReportItem bomPara;
    for (const ReportItem &item : page.items) {
        if (near(item.rect.top(), top) && near(item.rect.left(), 148.43))
            bomPara = item;
    }
    // Whole, or cut short with an ellipsis so that no other date is read.
    if (bomPara.text != date) {
        QVERIFY2(bomPara.text.endsWith(u'\u2026') && date.startsWith(bomPara.text.chopped(1)),
                 qPrintable(bomPara.text));
        QVERIFY(bomPara.clip);
    }
    // Holds for whole and shortened dates alike; the small allowance covers rounding when both
    // edges meet.
    QVERIFY(bomPara.rect.right() <= value.rect.left() + 1e-6);
}

void TestListingRecords::listsWhatWasWrittenSinceLastRun()
{
    // The same Report lays out twice. The first run sees an empty table, so the second passes only
    // if pages() reads the table again rather than keeping what it found before.
    const std::unique_ptr<Report> listing = makeReport("ChEmitido");
    QVERIFY(detailTops(listing->pages()->pages.first()).isEmpty());
    // Written the way the issued-check window writes, through its own cursor and table name.
    addRecords("ChEmitido", 2);
    const std::optional<ReportDocument> document = listing->pages();
    QVERIFY(document);
    QCOMPARE(detailTops(document->pages.first()).size(), 2);
    QCOMPARE(textItem(document->pages.first(), "Banco 2").text, "Banco 2");
}

void TestListingRecords::readErrorReported()
{
    addRecords("Banco", 3);
    // Made before the table is dropped, because the case is a table lost while the listing already
    // exists.
    const std::unique_ptr<Report> listing = makeReport("Banco");
    dropTable("TblBanco.DB");
    // The mark applies to the very next check and so must stand directly before it. Abort ends the
    // test there, as no message can be expected on a server.
    if (EngineFixture::onServer())
        QEXPECT_FAIL("", DroppedTableUnseenOnServer, Abort);
    QVERIFY(!listing->pages());
    // Exactly one box: the failure is reported, and not repeated for each record or page.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains("TblBanco"), qPrintable(m_boxes.first()));
}

void TestListingRecords::previewReadErrorShowsNoPreview()
{
    TRltChRecebido listing;
    dropTable("TblChRecebido.DB");
    bool shown = false;
    QTimer poll;
    // A preview is modal and would hold up preview() until somebody closed it. The timer fires
    // inside its event loop, notes that a window was shown and closes it, so the test goes on even
    // when a preview does appear.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    poll.start(20);
    listing.preview();
    if (EngineFixture::onServer())
        QEXPECT_FAIL("", DroppedTableUnseenOnServer, Abort);
    QVERIFY(!shown);
    QCOMPARE(m_boxes.size(), 1);
}

QTEST_MAIN(TestListingRecords)
#include "tst_listingrecords.moc"
