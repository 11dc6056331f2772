// The issued-check listing measured beside code that does the same work directly:
// - 10 000 records into a PDF: our report (cursor, field formats, page generator, painter)
//   against one query, QLocale and QPainter straight into a PDF, placing the same texts, in
//   alternated pairs with both medians and their ratio;
// - the preview of 100 000 records, from asking for it to its first page drawn, and the memory
//   it adds;
// - generating every page of 1 000 000 records, for the memory it adds.
// Each line gives its goal. The memory is what a run added at its peak over what the program
// held before it; the largest of the runs is given, as later runs reuse memory freed before.
#include "core/Product.h"
#include "platform/Application.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPainter.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"
#include "reports/UnitRltChEmitido.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "IssuedChecks.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// The listings made so far, by their number of records; cleared before the application ends.
std::map<int, std::unique_ptr<TRltChEmitido>> &reports()
{
    static std::map<int, std::unique_ptr<TRltChEmitido>> made;
    return made;
}

// The issued-check listing over a table of its own with the given number of checks.
TRltChEmitido &listing(int records)
{
    std::unique_ptr<TRltChEmitido> &report = reports()[records];
    if (!report) {
        useNewDataHome();
        fillIssuedChecks(records);
        report = std::make_unique<TRltChEmitido>();
    }
    return *report;
}

// Resident memory in megabytes: now, and the peak since the last reset of the peak.
double residentMegabytes(const char *key)
{
#ifdef Q_OS_LINUX
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
#else
    Q_UNUSED(key);
#endif
    return 0;
}

// Counts how much memory a run adds at its peak over what was resident when it started.
class MemoryGrowth
{
public:
    MemoryGrowth()
    {
#ifdef Q_OS_LINUX
        QFile clear("/proc/self/clear_refs");
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
#endif
        m_start = residentMegabytes("VmRSS:");
    }
    double megabytes() const
    {
        return residentMegabytes("VmHWM:") - m_start;
    }

private:
    double m_start = 0;
};

QList<int> allPages(const ReportGenerator &generator)
{
    QList<int> pages(generator.pageCount());
    std::iota(pages.begin(), pages.end(), 0);
    return pages;
}

constexpr int PdfRecords = 10000;

void listingToPdf()
{
    TRltChEmitido &report = listing(PdfRecords);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ReportGenerator generator(report.layout(), report.rows());
    generator.start();
    QPdfWriter writer(&pdf);
    writer.setPageLayout(report.layout().page);
    ReportPainter::paint(generator, allPages(generator), &writer);
    benchmark::DoNotOptimize(pdf.size());
}

// The same listing written by hand: one query, QLocale for the texts, fixed places in
// millimetres, each text measured to keep it in its column, and QPainter drawing at the
// baselines, pages broken after the same rows.
void directPdf()
{
    // Its own connection, opened once, as the listing's cursor is.
    if (!QSqlDatabase::contains("direct")) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "direct");
        db.setDatabaseName(DatabaseDirectory::tableFile(listing(PdfRecords).Table1->databaseName(),
                                                        "TblChEmitido.DB"));
        db.open();
    }
    const QSqlDatabase db = QSqlDatabase::database("direct");
    const QPageLayout layout = listing(PdfRecords).layout().page;
    const QLocale locale;
    const auto font = [](const QString &family, double points, bool bold, bool italic) {
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    };
    const QFont plain = font("Arial", 11, false, false);
    const QFont bold = font("Arial", 11, true, false);
    const QFont small = font("Arial", 8, false, false);
    const QFont heading = font("Times New Roman", 26, false, true);
    const QFont title = font("Arial", 11, true, true);
    const double columns[] = {0.00, 13.76, 75.67, 101.07, 126.47, 148.43, 170.66};
    const char *headers[] = {"Código", "Banco", "Agência", "Conta", "Emissão", "Bom Para", "Valor"};
    const double widths[] = {12.96, 60.85, 24.61, 24.61, 21.17, 21.43, 24.87};
    const double pageHeight = 279.4 - 20;
    {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        const QFontMetricsF metrics(plain, &writer);
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        const auto text = [&](double x, double top, const QFont &f, const QString &s) {
            painter.setFont(f);
            painter.drawText(QPointF(x * mm, top * mm + QFontMetricsF(f, &writer).ascent()), s);
        };
        const auto header = [&](double top) {
            for (int c = 0; c < 7; ++c) {
                text(c == 6 ? 170.92 : columns[c], top, plain, headers[c]);
                painter.drawLine(QPointF(columns[c] * mm, (top + 4.76) * mm),
                                 QPointF((columns[c] + widths[c]) * mm, (top + 4.76) * mm));
            }
        };
        text(0, 0, title, Product::title());
        text(166.16, 0, plain,
             "Data: " + locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        text(0, 6.35, plain, "Empresa:");
        text(0, 10.85, plain, "Fone:");
        text(42.86, 25.40, heading, "Relação de Cheque Emitido");
        header(45.24);
        double top = 45.24 + 6.35;
        qint64 cents = 0;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec("SELECT Codigo, Banco, Agencia, Conta, Emissao, BomPara, Valor FROM "
                   "\"TblChEmitido\" ORDER BY _ordem, _id");
        while (query.next()) {
            if (top + 6.35 > pageHeight) {
                writer.newPage();
                header(0);
                top = 6.35;
            }
            const double valor = query.value(6).toDouble();
            cents += qRound64(valor * 100);
            const QString texts[] = {
                query.value(0).toString(),
                query.value(1).toString(),
                query.value(2).toString(),
                query.value(3).toString(),
                locale.toString(QDate::fromString(query.value(4).toString(), Qt::ISODate),
                                QLocale::ShortFormat),
                locale.toString(QDate::fromString(query.value(5).toString(), Qt::ISODate),
                                QLocale::ShortFormat),
                locale.toCurrencyString(valor)};
            // Each text is cut where the next column begins, as the listing does.
            for (int c = 0; c < 7; ++c) {
                const double room = ((c < 6 ? columns[c + 1] : 195.79) - columns[c]) * mm;
                QString shown = texts[c];
                while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room)
                    shown.chop(1);
                text(columns[c], top + 0.79, plain, shown);
            }
            top += 6.35;
        }
        if (top + 21.17 > pageHeight) {
            writer.newPage();
            header(0);
            top = 6.35;
        }
        painter.drawLine(QPointF(0, top * mm), QPointF(195.79 * mm, top * mm));
        text(159.28, top + 2.12, bold, "Total:");
        text(170.66, top + 2.12, bold, locale.toCurrencyString(cents / 100.0));
        const QString footer = ListingLayout::footerText();
        text(2.12 + (195.79 - QFontMetricsF(small, &writer).horizontalAdvance(footer) / mm) / 2,
             top + 14.82, small, footer);
        painter.end();
        benchmark::DoNotOptimize(pdf.size());
    }
}

// From asking for the preview of 100 000 records to its first page on screen, in milliseconds;
// *megabytes is what it added at its peak.
double preview100000(double *megabytes)
{
    TRltChEmitido &report = listing(100000);
    const MemoryGrowth memory;
    QElapsedTimer timer;
    timer.start();
    ReportGenerator generator(report.layout(), report.rows());
    generator.start();
    ReportPreview preview(&generator, Application::instance()->printer());
    preview.resize(1280, 960);
    preview.show();
    while (!preview.isCounted())
        QCoreApplication::processEvents();
    preview.view()->viewport()->repaint();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    *megabytes = memory.megabytes();
    return elapsed;
}

// Every page of 1 000 000 records laid out one after the other, as printing does, in
// milliseconds; *megabytes is what it added at its peak.
double generate1000000(double *megabytes)
{
    TRltChEmitido &report = listing(1000000);
    const MemoryGrowth memory;
    QElapsedTimer timer;
    timer.start();
    ReportGenerator generator(report.layout(), report.rows());
    generator.start();
    qsizetype items = 0;
    for (int page = 0; page < generator.pageCount(); ++page)
        items += generator.page(page).items.size();
    benchmark::DoNotOptimize(items);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    *megabytes = memory.megabytes();
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Both sides once before the timing, so that neither pays for the first use of the fonts.
    listingToPdf();
    directPdf();
    comparePaired("10 000-record listing to PDF: our report / one query, QLocale and QPainter",
                  listingToPdf, directPdf, 15, 0.9);

    std::vector<double> times;
    double most = 0;
    for (int run = 0; run < 5; ++run) {
        double megabytes = 0;
        times.push_back(preview100000(&megabytes));
        most = std::max(most, megabytes);
    }
    std::printf("preview of 100 000 records opened with its first page drawn: %.1f ms (median of "
                "%zu runs, goal <= 1500 ms), at most %.1f MB added (goal <= 60 MB)\n",
                median(times), times.size(), most);
    std::fflush(stdout);

    double megabytes = 0;
    const double elapsed = generate1000000(&megabytes);
    std::printf("every page of 1 000 000 records generated: %.1f ms, %.1f MB added (goal <= "
                "100 MB)\n",
                elapsed, megabytes);
    std::fflush(stdout);
    reports().clear();
    return 0;
}
