#include "reportengine/ReportPainter.h"

#include "reportengine/MeasuringDevice.h"
#include "reportengine/ReportPages.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double LineWidth = 0.2; // millimetres

// The fill text repeated as often as it fits whole after the item's text in width device units,
// measured on the device itself so that the run ends at the box's edge at any resolution.
QString fillRun(const ReportItem &item, double width, QPaintDevice *device)
{
    if (item.fill.isEmpty())
        return QString();
    const QFontMetricsF metrics(item.font, device);
    const double room = width - metrics.horizontalAdvance(item.text);
    const double step = metrics.horizontalAdvance(item.fill);
    return item.fill.repeated(std::max(0, int(room / step)));
}

bool atMeasuringResolution(const QPaintDevice *device)
{
    return device->logicalDpiX() == MeasuringDevice::Dpi &&
           device->logicalDpiY() == MeasuringDevice::Dpi;
}

// The glyphs of texts shaped beforehand, gathered to be drawn in one go while their font stays
// the same: a PDF then holds one text object for them instead of one for each text.
class GlyphBatch
{
public:
    explicit GlyphBatch(QPainter *painter) : m_painter(painter) {}
    ~GlyphBatch() { draw(); }

    void add(const QGlyphRun &run, const QPointF &origin)
    {
        if (!m_indexes.isEmpty() &&
            (run.rawFont() != m_batch.rawFont() || run.flags() != m_batch.flags()))
            draw();
        if (m_indexes.isEmpty())
            m_batch = run;
        m_indexes += run.glyphIndexes();
        for (const QPointF &position : run.positions())
            m_positions.append(position + origin);
    }

    void draw()
    {
        if (m_indexes.isEmpty())
            return;
        m_batch.setGlyphIndexes(m_indexes);
        m_batch.setPositions(m_positions);
        m_painter->drawGlyphRun(QPointF(), m_batch);
        m_indexes.clear();
        m_positions.clear();
    }

private:
    QPainter *const m_painter;
    QGlyphRun m_batch;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

// Draws count pages, the i-th as pageAt(i) gives it, one device page each.
template <class PageAt> bool paintPages(QPagedPaintDevice *device, qsizetype count, PageAt pageAt)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            device->newPage();
        ReportPainter::paintPage(&painter, pageAt(i));
    }
    return painter.end();
}

} // namespace

bool ReportPainter::paint(const ReportDocument &document, QPagedPaintDevice *device)
{
    device->setPageLayout(document.page);
    return paintPages(
        device, document.pages.size(),
        [&document](qsizetype i) -> const ReportPage & { return document.pages.at(i); });
}

bool ReportPainter::paint(ReportPages &report, const QList<int> &pages, QPagedPaintDevice *device)
{
    // On a device of the measuring resolution the texts are drawn as they were shaped for
    // measuring them.
    report.shapeTexts(atMeasuringResolution(device));
    const bool painted = paintPages(
        device, pages.size(), [&report, &pages](qsizetype i) { return report.page(pages.at(i)); });
    report.shapeTexts(false);
    return painted;
}

void ReportPainter::paintPage(QPainter *painter, const ReportPage &page)
{
    QPaintDevice *device = painter->device();
    const double xScale = device->logicalDpiX() / MillimetresPerInch;
    const double yScale = device->logicalDpiY() / MillimetresPerInch;
    painter->setPen(QPen(Qt::black, LineWidth * yScale));
    const bool shaped = atMeasuringResolution(device);
    // Texts never overlap one another, so the shaped ones may be drawn out of turn, but not
    // across a line or a frame.
    GlyphBatch glyphs(painter);
    const QFont *font = nullptr;
    double ascent = 0;
    for (const ReportItem &item : page.items) {
        const QRectF rect(item.rect.left() * xScale, item.rect.top() * yScale,
                          item.rect.width() * xScale, item.rect.height() * yScale);
        if (item.kind != ReportItem::Kind::Text)
            glyphs.draw();
        if (item.kind == ReportItem::Kind::Line) {
            painter->drawLine(rect.topLeft(), rect.topRight());
            continue;
        }
        if (item.kind == ReportItem::Kind::Frame) {
            if (rect.width() == 0 || rect.height() == 0)
                painter->drawLine(rect.topLeft(), rect.bottomRight());
            else
                painter->drawRect(rect);
            continue;
        }
        if (shaped && !item.clip && item.fill.isEmpty() && !item.glyphs.isEmpty()) {
            for (const QGlyphRun &run : item.glyphs)
                glyphs.add(run, rect.topLeft());
            continue;
        }
        if (!font || *font != item.font) {
            painter->setFont(item.font);
            font = &item.font;
            ascent = QFontMetricsF(item.font, device).ascent();
        }
        // A box that is not cut is as wide as its text already, so the text starts at its left
        // edge; drawing from the baseline spares laying the text out again.
        if (item.clip)
            painter->drawText(rect, int(item.alignment) | Qt::AlignTop | Qt::TextSingleLine,
                              item.text);
        else
            painter->drawText(QPointF(rect.left(), rect.top() + ascent),
                              item.text + fillRun(item, rect.width(), device));
    }
}
