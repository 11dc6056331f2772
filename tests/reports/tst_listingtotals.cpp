// The total under the check listings: its sum in cents, where it stands, and the same cents on
// screen, in words and in the export for an amount on a rounding edge.

#include "ListingFixture.h"
#include "format/CsvWriter.h"
#include "format/FieldFormat.h"
#include "reportengine/ReportGenerator.h"

class TestListingTotals : public ListingFixture
{
    Q_OBJECT

private slots:
    void roundingEdgeAmountsAgree_data();
    void roundingEdgeAmountsAgree();

    void total_data();
    void total();
    void totalCoversEveryPage();
    void totalWhicheverPageComesFirst_data();
    void totalWhicheverPageComesFirst();
};

void TestListingTotals::total_data()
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
    QTest::newRow("empty amount counts as zero")
        << "ChRecebido" << QVariantList{QVariant(), 99.99} << "R$\u00a099,99" << false;
    // Each amount counts as it is shown, rounded to cents half away from zero.
    QTest::newRow("amounts counted as shown")
        << "ChEmitido" << QVariantList{0.005, 0.005, 0.005} << "R$\u00a00,03" << false;
    QTest::newRow("half cents away from zero")
        << "ChRecebido" << QVariantList{1.005, 1.005, 0.015} << "R$\u00a02,04" << false;
    QTest::newRow("widest that fits")
        << "ChEmitido" << QVariantList{99999.99} << "R$\u00a099.999,99" << false;
    QTest::newRow("millions") << "ChEmitido" << QVariantList{999999.99, 1000000.01}
                              << "R$\u00a02.000.000,00" << true;
    QTest::newRow("billions") << "ChRecebido" << QVariantList{999999999999.99, 999999999999.99}
                              << "R$\u00a01.999.999.999.999,98" << true;
    // Amounts just under their whole cents as doubles (0,29 × 100 is 28,999…) still count whole.
    QTest::newRow("cents just under as doubles")
        << "ChEmitido" << QVariantList{0.29, 1.15, 4.35, 1234.57} << "R$\u00a01.240,36" << false;
}

void TestListingTotals::total()
{
    QFETCH(QString, report);
    QFETCH(QVariantList, amounts);
    QFETCH(QString, total);
    QFETCH(bool, atBandEdge);

    {
        TableCursor table(tableOf(report));
        QVERIFY(table.open());
        for (const QVariant &amount : amounts) {
            QVERIFY(table.append());
            QVERIFY(table.setValue("Codigo", 1));
            QVERIFY(table.setValue("Valor", amount));
            QVERIFY(table.post());
        }
    }
    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.last();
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
    COMPARE_MM(label.rect.left(), 159.28 - (170.66 - sum.rect.left()));
    QVERIFY(sum.rect.left() >= label.rect.right());
}

void TestListingTotals::totalCoversEveryPage()
{
    addRecords("ChEmitido", 75, 2.5);
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    QCOMPARE(document->pages.size(), 3);
    QCOMPARE(textItem(document->pages.last(), "R$\u00a0187,50").text, "R$\u00a0187,50");
    QVERIFY(textItems(document->pages.first(), "Total:").isEmpty());
}

void TestListingTotals::totalWhicheverPageComesFirst_data()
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

void TestListingTotals::totalWhicheverPageComesFirst()
{
    QFETCH(QList<int>, order);
    QFETCH(int, records);
    QFETCH(QList<int>, details);
    addRecords("ChEmitido", records, 2.5);
    const QString total = QLocale().toCurrencyString(records * 2.5);
    TRltChEmitido listing;
    ReportGenerator generator(listing.layout(), listing.rows());
    QVERIFY(generator.start());
    QCOMPARE(generator.pageCount(), 3);
    for (int page : order) {
        const ReportPage laidOut = generator.page(page);
        QCOMPARE(detailTops(laidOut).size(), details.at(page));
        if (page == 2)
            QCOMPARE(textItem(laidOut, total).text, total);
    }
    QVERIFY(generator.isCounted());
}

void TestListingTotals::roundingEdgeAmountsAgree_data()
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
void TestListingTotals::roundingEdgeAmountsAgree()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, words);
    QFETCH(QString, csv);
    // Written by another program, in as many digits as the double holds.
    m_engine.sql("TblChRecebido.DB",
                 {QString("INSERT INTO \"TblChRecebido\" (_ordem, \"Codigo\", \"Valor\") "
                          "VALUES (1, 1, %1)")
                      .arg(stored, 0, 'g', 17)});

    TableCursor table("TblChRecebido.DB");
    QVERIFY(table.open());
    const FieldDef &valor = table.field(table.fieldIndex("Valor"));
    const QString currency = QLocale().toCurrencyString(1.0).replace("1,00", shown);
    QCOMPARE(FieldFormat::displayText(valor, table.value("Valor")), currency);
    QCOMPARE(FieldFormat::editText(valor, table.value("Valor")), QString(shown).remove('.'));
    QCOMPARE(CsvWriter::cell(valor, table.value("Valor")), csv);
    // The words made as the amount's box is left.
    QVERIFY(table.edit());
    QVERIFY(table.updateFollower(table.fieldIndex("ValorExtenso")));
    QVERIFY(table.post());
    const QVariant written = table.value("ValorExtenso");
    QCOMPARE(written.isNull() ? QString("~") : written.toString(), words);

    const std::optional<ReportDocument> document = makeReport("ChRecebido")->pages();
    QVERIFY(document);
    int found = 0;
    for (const ReportItem &item : document->pages.last().items)
        found += item.text == currency;
    QCOMPARE(found, 2);
}

QTEST_MAIN(TestListingTotals)
#include "tst_listingtotals.moc"
