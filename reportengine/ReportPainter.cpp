#include "ReportPainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double LineWidth = 0.2; // millimetres

} // namespace

bool ReportPainter::paint(const ReportDocument &document, QPagedPaintDevice *device)
{
    device->setPageLayout(document.page);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double xScale = device->logicalDpiX() / MillimetresPerInch;
    const double yScale = device->logicalDpiY() / MillimetresPerInch;
    painter.setPen(QPen(Qt::black, LineWidth * yScale));
    const QFont *font = nullptr;
    double ascent = 0;
    for (qsizetype page = 0; page < document.pages.size(); ++page) {
        if (page > 0)
            device->newPage();
        for (const ReportItem &item : document.pages.at(page).items) {
            const QRectF rect(item.rect.left() * xScale, item.rect.top() * yScale,
                              item.rect.width() * xScale, item.rect.height() * yScale);
            if (item.kind == ReportItem::Kind::Line) {
                painter.drawLine(rect.topLeft(), rect.topRight());
                continue;
            }
            if (!font || *font != item.font) {
                painter.setFont(item.font);
                font = &item.font;
                ascent = QFontMetricsF(item.font, device).ascent();
            }
            // A box that is not cut is as wide as its text already, so the text starts at its
            // left edge; drawing from the baseline spares laying the text out again.
            if (item.clip)
                painter.drawText(rect, int(item.alignment) | Qt::AlignTop | Qt::TextSingleLine,
                                 item.text);
            else
                painter.drawText(QPointF(rect.left(), rect.top() + ascent), item.text);
        }
    }
    return painter.end();
}
