// The issued-check listing measured beside code that does the same work directly:
// - 10 000 records into a PDF: our report (cursor, field formats, page generator, painter)
//   against one query, QLocale and QPainter straight into a PDF, placing the same texts, in
//   alternated pairs with both medians and their ratio;
// - the preview of 100 000 records, from asking for it to its first page drawn, and the memory
//   it adds;
// - generating every page of 1 000 000 records, for the memory it adds.
// Each line gives its goal. The memory is what a run added at its peak over what the program
// held before it; the largest of the runs is given, as later runs reuse memory freed before.
#include "platform/Application.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPreview.h"
#include "reports/UnitRltChEmitido.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QSqlDatabase>

#include "IssuedChecks.h"
#include "ListingPdf.h"
#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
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

constexpr int PdfRecords = 10000;

void listingToPdf()
{
    reportToPdf(listing(PdfRecords));
}

void directPdf()
{
    // Its own connection, opened once, as the listing's cursor is.
    if (!QSqlDatabase::contains("direct")) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "direct");
        db.setDatabaseName(DatabaseDirectory::tableFile(listing(PdfRecords).Table1->databaseName(),
                                                        "TblChEmitido.DB"));
        db.open();
    }
    directListingPdf(QSqlDatabase::database("direct"), listing(PdfRecords).layout().page);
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
