// The user's company in the title band of the three listings: on the page model and in a PDF.
#include "ListingReports.h"
#include "PdfWords.h"
#include "TestDataDir.h"
#include "reportengine/ReportPainter.h"
#include "storage/Company.h"

#include <QPdfWriter>
#include <QtTest>

#include <memory>

namespace {

constexpr double BandRight = 195.79;
constexpr double Margin = 10;
// One typographic point in millimetres.
constexpr double Point = 25.4 / 72;

// The text item whose box starts at the given place of the first page.
const ReportItem *itemAt(const ReportPage &page, double left, double top)
{
    for (const ReportItem &item : page.items) {
        if (item.kind == ReportItem::Kind::Text && qAbs(item.rect.left() - left) < 1e-6 &&
            qAbs(item.rect.top() - top) < 1e-6)
            return &item;
    }
    return nullptr;
}

} // namespace

class TestListingCompany : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<TestDataDir>(); }
    void cleanup() { m_dir.reset(); }
    void titleBand_data();
    void titleBand();
    void followsTheFile();
    void inThePdf();

private:
    std::unique_ptr<TestDataDir> m_dir;
};

void TestListingCompany::titleBand_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");

    for (const QString report : {"Banco", "ChEmitido", "ChRecebido"}) {
        const QByteArray r = report.toLatin1() + ": ";
        QTest::newRow(r + "no company file") << report << false << ""
                                             << "";
        QTest::newRow(r + "name and phone") << report << true << "Padaria São João Ltda."
                                            << "(41) 3333-4444";
        QTest::newRow(r + "name only") << report << true << "Açougue Bom"
                                       << "";
    }
}

void TestListingCompany::titleBand()
{
    QFETCH(QString, report);
    QFETCH(bool, saved);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QString error;
    if (saved)
        QVERIFY((Company{name, phone, "", "Rua A", "Curitiba"}.save(m_dir->path(), &error)));

    const std::optional<ReportDocument> document = makeReport(report)->pages();
    QVERIFY(document);
    const ReportPage &page = document->pages.first();
    // After "Empresa:" (6,35 mm down) and "Fone:" (10,85 mm down), cut at the band's right edge.
    const ReportItem *company = itemAt(page, 18.52, 6.35);
    QVERIFY(company);
    QCOMPARE(company->text, name);
    QVERIFY(company->clip);
    QVERIFY(qAbs(company->rect.right() - BandRight) < 1e-6);
    const ReportItem *fone = itemAt(page, 11.37, 10.85);
    QVERIFY(fone);
    QCOMPARE(fone->text, phone);
    QVERIFY(qAbs(fone->rect.right() - BandRight) < 1e-6);
    // The address and the city are not printed.
    for (const ReportItem &item : page.items)
        QVERIFY(item.text != "Rua A" && item.text != "Curitiba");
}

void TestListingCompany::followsTheFile()
{
    // The report exists before the company is entered, as it does from start-up on.
    const std::unique_ptr<Report> listing = makeReport("Banco");
    QString error;
    QVERIFY((Company{"Primeira", "1", "", "", ""}.save(m_dir->path(), &error)));
    QCOMPARE(itemAt(listing->pages()->pages.first(), 18.52, 6.35)->text, QString("Primeira"));
    QVERIFY((Company{"Segunda", "2", "", "", ""}.save(m_dir->path(), &error)));
    QCOMPARE(itemAt(listing->pages()->pages.first(), 18.52, 6.35)->text, QString("Segunda"));
    QCOMPARE(itemAt(listing->pages()->pages.first(), 11.37, 10.85)->text, QString("2"));
}

void TestListingCompany::inThePdf()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    QString longName = "Padaria";
    for (int i = 1; i <= 30; ++i)
        longName += QString(" Palavra%1").arg(i);
    QString error;
    QVERIFY((Company{longName, "(41) 3333-4444", "", "", ""}.save(m_dir->path(), &error)));
    const std::optional<ReportDocument> document = makeReport("ChEmitido")->pages();
    QVERIFY(document);
    QTemporaryDir out;
    const QString pdf = out.filePath("listing.pdf");
    {
        QPdfWriter writer(pdf);
        QVERIFY(ReportPainter::paint(*document, &writer));
    }
    const QList<PdfWords::Word> words = PdfWords::read(pdf);
    QHash<QString, QRectF> boxes;
    for (const PdfWords::Word &word : words)
        boxes.insert(word.text, word.box);
    QVERIFY(boxes.contains("Empresa:") && boxes.contains("Padaria"));
    // On the line of "Empresa:", right after it.
    QVERIFY(qAbs(boxes["Padaria"].top() - boxes["Empresa:"].top()) < 1 * Point);
    QVERIFY(boxes["Padaria"].left() > boxes["Empresa:"].right());
    QVERIFY(qAbs(boxes["Padaria"].left() - (Margin + 18.52)) < 1.5 * Point);
    QVERIFY(boxes.contains("Fone:") && boxes.contains("3333-4444"));
    QVERIFY(qAbs(boxes["3333-4444"].top() - boxes["Fone:"].top()) < 1 * Point);
    QVERIFY(qAbs(boxes["(41)"].left() - (Margin + 11.37)) < 1.5 * Point);
    // The name is cut at the band's right edge: its first words are there, its last are not.
    QVERIFY(boxes.contains("Palavra1"));
    QVERIFY(!boxes.contains("Palavra30"));
    for (const PdfWords::Word &word : words) {
        if (word.text.startsWith("Palavra"))
            QVERIFY2(word.box.left() < Margin + BandRight, qPrintable(word.text));
    }
}

QTEST_MAIN(TestListingCompany)
#include "tst_listingcompany.moc"
