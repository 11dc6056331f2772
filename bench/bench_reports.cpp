// A 10 000-record issued-check listing generated and painted into a PDF, beside painting the
// same texts at the same places straight into a PDF with QPainter, and the ratio of the two.
#include "ReportPainter.h"
#include "UnitRltChEmitido.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "IssuedChecks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr int Records = 10000;

TRltChEmitido &listing()
{
    static const std::unique_ptr<TRltChEmitido> report = [] {
        fillIssuedChecks(Records);
        return std::make_unique<TRltChEmitido>();
    }();
    return *report;
}

void BM_ListingToPdf(benchmark::State &state)
{
    TRltChEmitido &report = listing();
    qsizetype pages = 0;
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        const std::optional<ReportDocument> document = report.pages();
        QPdfWriter writer(&pdf);
        ReportPainter::paint(*document, &writer);
        pages = document->pages.size();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = double(pages);
    state.SetItemsProcessed(state.iterations() * Records);
}

void BM_ListingPagesOnly(benchmark::State &state)
{
    TRltChEmitido &report = listing();
    for (auto _ : state)
        benchmark::DoNotOptimize(report.pages());
    state.SetItemsProcessed(state.iterations() * Records);
}

// The same texts, fonts and places, already known, drawn one by one at their baselines.
void BM_DirectPdf(benchmark::State &state)
{
    struct Text
    {
        QPointF baseline; // device pixels
        QString text;
        QFont font;
    };
    const QPageLayout layout = listing().layout().page;
    QBuffer unused;
    QPdfWriter measure(&unused);
    measure.setPageLayout(layout);
    const double scale = measure.resolution() / 25.4;
    QList<QList<Text>> pages;
    QList<QList<QLineF>> lines;
    const std::optional<ReportDocument> document = listing().pages();
    for (const ReportPage &page : document->pages) {
        pages.append(QList<Text>());
        lines.append(QList<QLineF>());
        for (const ReportItem &item : page.items) {
            const QRectF rect(item.rect.topLeft() * scale, item.rect.size() * scale);
            if (item.kind == ReportItem::Kind::Line) {
                lines.last().append(QLineF(rect.topLeft(), rect.topRight()));
                continue;
            }
            const double ascent = QFontMetricsF(item.font, &measure).ascent();
            pages.last().append({rect.topLeft() + QPointF(0, ascent), item.text, item.font});
        }
    }
    for (auto _ : state) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 0.2 * scale));
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            for (const QLineF &line : lines.at(p))
                painter.drawLine(line);
            for (const Text &text : pages.at(p)) {
                painter.setFont(text.font);
                painter.drawText(text.baseline, text.text);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

BENCHMARK(BM_ListingToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingPagesOnly)->Unit(benchmark::kMillisecond);

// Prints how many times longer the listing takes than drawing its texts directly.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.benchmark_name() == "BM_ListingToPdf")
                m_listing = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "BM_DirectPdf")
                m_direct = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_direct > 0)
            std::printf("listing generated and painted / texts painted directly: %.2f\n",
                        m_listing / m_direct);
#ifdef Q_OS_UNIX
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
#endif
    }

private:
    double m_listing = 0;
    double m_direct = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
