// The portfolio's printed lists of many checks: which checks land on which page, the summary
// kept whole with its total under the amounts, and the total right.
#include "core/Money.h"
#include "format/FieldFormat.h"
#include "portfolio/PortfolioListing.h"
#include "reports/ListingLayout.h"

#include <QtTest>

namespace {

const QDate Today(2024, 4, 10);

QList<PortfolioCheck> checks(int count)
{
    QList<PortfolioCheck> list;
    for (int i = 0; i < count; ++i) {
        PortfolioCheck check;
        check.agencia = QString::number(1000 + i % 9);
        check.conta = QString("%1-%2").arg(20000 + i).arg(i % 10);
        check.valor = i == 3 ? 987654321.99 : 10.01 * (i + 1);
        check.data.bancoCheque = QString::number(1 + i % 400).rightJustified(3, '0');
        check.data.numero = QString::number(100 + i).rightJustified(6, '0');
        check.data.emitente = i % 5 ? QString("Emitente %1").arg(i)
                                    : QString("Distribuidora de Bebidas e Alimentos do Vale "
                                              "Verde Ltda %1")
                                          .arg(i);
        check.data.cpfCnpj = "123.456.789-09";
        check.data.telefone = "(41) 3333-0000";
        check.motivo = 11 + i % 3;
        check.lastDate = Today.addDays(-i % 30);
        list << check;
    }
    return list;
}

// Each page's lines under its column header, the texts that share a top joined by "|".
QList<QStringList> pageLines(const ReportDocument &document, const QString &lastHeader)
{
    QList<QStringList> pages;
    for (const ReportPage &page : document.pages) {
        QStringList lines;
        double top = -1;
        bool header = std::any_of(page.items.cbegin(), page.items.cend(),
                                  [&](const ReportItem &item) { return item.text == lastHeader; });
        for (const ReportItem &item : page.items) {
            if (item.kind != ReportItem::Kind::Text)
                continue;
            if (header) {
                header = item.text != lastHeader;
                continue;
            }
            if (lines.isEmpty() || qAbs(item.rect.top() - top) > 0.01)
                lines << item.text;
            else
                lines.last() += '|' + item.text;
            top = item.rect.top();
        }
        pages << lines;
    }
    return pages;
}

} // namespace

class TestPortfolioListing : public QObject
{
    Q_OBJECT

private slots:
    void checksLandOnTheirPages_data();
    void checksLandOnTheirPages();
    void summaryStaysWhole();
};

void TestPortfolioListing::checksLandOnTheirPages_data()
{
    QTest::addColumn<bool>("deposit");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("deposit") << true << QList<int>({37, 45, 45, 45, 45, 35});
    QTest::newRow("returned") << false << QList<int>({37, 45, 45, 45, 45, 35});
}

// 250 checks run over six pages, each with its column header; the last holds the summary: the
// count and the total of every amount, then the footer.
void TestPortfolioListing::checksLandOnTheirPages()
{
    QFETCH(bool, deposit);
    QFETCH(QList<int>, lines);
    const QList<PortfolioCheck> list = checks(250);
    const ReportDocument document =
        deposit ? PortfolioListing::deposit({1, 341, "Itaú"}, Today, list, Today)
                : PortfolioListing::returned(list, Today);
    const QList<QStringList> pages = pageLines(document, "Valor");
    QList<int> sizes;
    for (const QStringList &page : pages)
        sizes << int(page.size());
    QCOMPARE(sizes, lines);
    qint64 cents = 0;
    int shown = 0;
    for (const QStringList &page : pages) {
        for (const QString &line : page) {
            if (line.startsWith("Cheques:") || line == ListingLayout::footerText())
                continue;
            QCOMPARE(line.section('|', -1),
                     FieldFormat::currencyText(Money::fromDouble(list.at(shown).valor)));
            cents += Money::fromDouble(list.at(shown++).valor).cents();
        }
    }
    QCOMPARE(shown, 250);
    QCOMPARE(pages.last().at(pages.last().size() - 2),
             "Cheques: 250  Total:|" + FieldFormat::currencyText(Money::fromCents(cents)));
    QCOMPARE(pages.last().last(), ListingLayout::footerText());
}

// However many checks come before it, the summary's line, count, total and footer stay together
// on one page, and no page runs past its foot.
void TestPortfolioListing::summaryStaysWhole()
{
    for (int count = 30; count <= 90; ++count) {
        const ReportDocument document =
            PortfolioListing::deposit({1, 341, "Itaú"}, Today, checks(count), Today);
        const double pageHeight = document.page.paintRect(QPageLayout::Millimeter).height();
        const QList<ReportItem> &last = document.pages.last().items;
        int lines = 0;
        bool summary = false;
        for (const ReportItem &item : last) {
            QVERIFY(item.rect.bottom() <= pageHeight);
            summary = summary || item.text.startsWith("Cheques:");
            lines += item.kind == ReportItem::Kind::Line && item.rect.width() > 195 ? 1 : 0;
        }
        QVERIFY2(summary, qPrintable(QString::number(count)));
        QCOMPARE(lines, 2);
        QCOMPARE(last.last().text, ListingLayout::footerText());
    }
}

QTEST_MAIN(TestPortfolioListing)
#include "tst_portfoliolisting.moc"
