// The agenda's printout of a long agenda: which lines land on which page, headings kept with the
// line after them, the sums of each day and section, and the footer after the last line.
#include "AgendaFixture.h"
#include "CheckHistory.h"
#include "DataFixture.h"
#include "TableContents.h"
#include "agenda/AgendaListing.h"
#include "agenda/AgendaRows.h"
#include "agenda/CheckAgenda.h"
#include "reports/ListingLayout.h"

#include <QtTest>

using AgendaFixture::day;
using AgendaFixture::today;

namespace {

const QString R = QStringLiteral("R$\u00A0");

// Each page's lines under its column header: the texts that share a top joined by "|".
QList<QStringList> pageLines(const ReportDocument &document)
{
    QList<QStringList> pages;
    for (const ReportPage &page : document.pages) {
        QStringList lines;
        double top = -1;
        // A page holding only the footer has no column header.
        bool header = std::any_of(page.items.cbegin(), page.items.cend(),
                                  [](const ReportItem &item) { return item.text == "Situação"; });
        for (const ReportItem &item : page.items) {
            if (item.kind != ReportItem::Kind::Text)
                continue;
            if (header) {
                header = item.text != "Situação";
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

qint64 centsOf(QString text)
{
    const bool negative = text.startsWith('-');
    text.remove(QRegularExpression("[^0-9]"));
    return (negative ? -1 : 1) * text.toLongLong();
}

} // namespace

class TestAgendaListing : public DataFixture
{
    Q_OBJECT

private slots:
    void linesLandOnTheirPages();
    void headingIsNeverAloneAtAPageFoot_data();
    void headingIsNeverAloneAtAPageFoot();
    void sumsAddUp();

private:
    // received checks over days from the day before yesterday on, issued ones, and two returned
    // checks.
    static void fill(int received, int issued);
    ReportDocument printed();
};

void TestAgendaListing::fill(int received, int issued)
{
    QList<QList<QPair<QString, QVariant>>> records;
    for (int i = 0; i < received; ++i) {
        records.append({{"Codigo", 1000 + i},
                        {"Banco", i % 3 ? "Banco do Brasil" : "Caixa"},
                        {"Nominal", i % 7 ? QString("Cliente %1").arg(i)
                                          : QString("Comércio de Tecidos e Aviamentos Conceição "
                                                    "Ltda %1")
                                                .arg(i)},
                        {"Valor", i == 5 ? 98765432.1 : 10.0 + i * 1.25},
                        {"BomPara", day(i % 23 - 2)}});
    }
    TableContents::fill("TblChRecebido.DB", records);
    records.clear();
    for (int i = 0; i < issued; ++i) {
        records.append({{"Codigo", 5000 + i},
                        {"Banco", "Itaú"},
                        {"Nominal", QString("Fornecedor %1").arg(i)},
                        {"Valor", 33.33 + i},
                        {"BomPara", day(i % 11)}});
    }
    TableContents::fill("TblChEmitido.db", records);
}

ReportDocument TestAgendaListing::printed()
{
    CheckAgenda agenda;
    const CheckAgenda::Filter filter{day(-7), day(30)};
    if (!agenda.read(m_dir->path(), filter))
        return {};
    return AgendaListing::document(agenda, filter, today());
}

// A long agenda runs over pages that each begin with the column header; the first page holds
// the title band, the last one the footer line.
void TestAgendaListing::linesLandOnTheirPages()
{
    fill(300, 60);
    CheckHistory::happened(CheckEvent::Side::Recebido, 1001,
                           {CheckEvent::Kind::Depositado, CheckEvent::Kind::Devolvido});
    const ReportDocument document = printed();
    const QList<QStringList> pages = pageLines(document);
    QCOMPARE(pages.size(), 10);
    QList<int> lines;
    for (const QStringList &page : pages)
        lines << int(page.size());
    QCOMPARE(lines, QList<int>({37, 45, 45, 45, 45, 45, 45, 45, 45, 29}));
    QCOMPARE(pages.at(0).first(), QString("Cheques recebidos (a depositar)"));
    QCOMPARE(pages.at(0).last(), "22/12/2026|1163|Banco do Brasil|Cliente 163|" + R + "213,75");
    QCOMPARE(pages.at(1).first(), "22/12/2026|1186|Caixa|Cliente 186|" + R + "242,50");
    QCOMPARE(pages.at(2).last(), "28/12/2026|Subtotal do dia|" + R + "2.502,50");
    QCOMPARE(pages.at(8).last(), "Total do período|" + R + "3.769,80");
    QCOMPARE(pages.at(9).first(), QString("Saldo (recebidos − emitidos)"));
    QVERIFY(pages.at(9).contains("Total a receber|" + R + "11,25"));
    QCOMPARE(pages.at(9).last(), ListingLayout::footerText());
    for (const ReportPage &page : document.pages) {
        int headers = 0;
        for (const ReportItem &item : page.items)
            headers += item.text == "Situação" ? 1 : 0;
        QCOMPARE(headers, 1);
    }
}

void TestAgendaListing::headingIsNeverAloneAtAPageFoot_data()
{
    QTest::addColumn<int>("received");
    // The issued checks' heading comes to the foot of the first or second page as more
    // received checks come before it.
    for (int received = 10; received <= 80; ++received)
        QTest::newRow(qPrintable(QString::number(received))) << received;
}

void TestAgendaListing::headingIsNeverAloneAtAPageFoot()
{
    QFETCH(int, received);
    fill(received, 3);
    const QStringList headings = {"Cheques recebidos (a depositar)",
                                  "Cheques emitidos (a compensar)", "Saldo (recebidos − emitidos)"};
    const QList<QStringList> pages = pageLines(printed());
    for (const QStringList &page : pages)
        QVERIFY2(!headings.contains(page.last()), qPrintable(page.join('\n')));
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    for (const QString &heading : headings)
        QCOMPARE(all.count(heading), 1);
}

// Each day's subtotal is what its checks add up to, the section's total what its days add up to,
// and the period's balance, the last line before the footer, the received less the issued.
void TestAgendaListing::sumsAddUp()
{
    fill(200, 40);
    const QList<QStringList> pages = pageLines(printed());
    qint64 day = 0;
    qint64 section = 0;
    QList<qint64> totals;
    for (const QStringList &page : pages) {
        for (const QString &line : page) {
            const QStringList texts = line.split('|');
            if (texts.size() < 2)
                continue;
            if (texts.at(1) == "Subtotal do dia") {
                QCOMPARE(centsOf(texts.at(2)), day);
                section += day;
                day = 0;
            } else if (texts.at(0) == "Total do período") {
                QCOMPARE(centsOf(texts.at(1)), section);
                totals << section;
                section = 0;
            } else if (texts.size() >= 5 && texts.at(1).toInt() > 0) {
                day += centsOf(texts.at(4));
            }
        }
    }
    QCOMPARE(totals.size(), 2);
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    QCOMPARE(all.at(all.size() - 2),
             "Saldo do período|" + AgendaRows::amountText(totals.at(0) - totals.at(1)));
    QCOMPARE(all.last(), ListingLayout::footerText());
}

QTEST_MAIN(TestAgendaListing)
#include "tst_agendalisting.moc"
