/*
 * Shows the pages as one tall column of sheets and draws those the exposed area reaches. Positions
 * follow from the scroll bars, the zoom and the paper size: scale() gives pixels per millimetre
 * and pageStep() the distance from one page top to the next. updateScrollBars() turns these into
 * ranges, so it has to run after a change of layout, page count, zoom or view size. Scrolling and
 * showPage() both settle m_current and announce a change of it, while paintEvent() gets its page
 * models through page().
 */
#include "reportengine/ReportPageView.h"

#include "reportengine/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr double MillimetresPerInch = 25.4;
// Grey desk around and between the pages, in pixels.
constexpr int Gap = 12;
// Page models kept for repainting without laying them out again.
constexpr qsizetype KeptPages = 8;

} // namespace

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The bar always takes its room, so fitting the width never makes it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void ReportPageView::setPages(const QPageLayout &layout, int count, PageSource source)
{
    m_layout = layout;
    m_count = count;
    m_source = std::move(source);
    // The kept models go by page number alone, so those of the former source would be drawn for
    // the new one.
    m_kept.clear();
    m_keptOrder.clear();
    // With no current page set, the first page is announced even if the view stood on page 0
    // before.
    m_current = -1;
    updateScrollBars();
    showPage(0);
    viewport()->update();
}

QSizeF ReportPageView::paperSize() const
{
    return m_layout.fullRect(QPageLayout::Millimeter).size();
}

double ReportPageView::scale() const
{
    const QSizeF paper = paperSize();
    if (paper.isEmpty())
        return 1;
    // A view 844 pixels wide leaves 820 between the gaps, about 3.9 pixels per millimetre on paper
    // 210 wide. The floor of 0.1 below keeps the scale positive in a view narrower than its gaps.
    const double width = (viewport()->width() - 2 * Gap) / paper.width();
    switch (m_zoom) {
    case Zoom::FitWidth:
        return std::max(width, 0.1);
    case Zoom::WholePage:
        return std::max(std::min(width, (viewport()->height() - 2 * Gap) / paper.height()), 0.1);
    case Zoom::Percent:
        break;
    }
    // At 100 percent on a screen of 96 dots per inch this is 96 / 25.4, about 3.78 pixels per
    // millimetre.
    return m_percent / 100 * logicalDpiX() / MillimetresPerInch;
}

double ReportPageView::pageStep() const
{
    // Rounding puts page tops on whole pixels, which the scroll bar can reach exactly. Paper 297
    // high at 3.78 pixels per millimetre gives 1123 + 12 = 1135.
    return std::round(paperSize().height() * scale()) + Gap;
}

void ReportPageView::setZoom(Zoom zoom, double percent)
{
    // Read first, because new scroll ranges can move the bar and change the current page.
    const int current = currentPage();
    m_zoom = zoom;
    m_percent = percent;
    updateScrollBars();
    if (current >= 0)
        showPage(current);
    viewport()->update();
}

void ReportPageView::updateScrollBars()
{
    const QSizeF paper = paperSize() * scale();
    const int width = int(std::round(paper.width())) + 2 * Gap;
    const int height = int(std::round(m_count * pageStep())) + Gap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 10));
}

int ReportPageView::pageAtTop() const
{
    if (m_count == 0)
        return -1;
    const QScrollBar *bar = verticalScrollBar();
    // When all pages fit, the maximum is 0 and the bar stands at both ends; the first page is then
    // the current one, not the last.
    if (bar->value() >= bar->maximum() && bar->maximum() > 0)
        return m_count - 1;
    return std::clamp(int(bar->value() / pageStep()), 0, m_count - 1);
}

void ReportPageView::showPage(int index)
{
    if (m_count == 0)
        return;
    index = std::clamp(index, 0, m_count - 1);
    // This scrolls at once, and noteCurrentPage() may already have taken the page at the top as
    // current. The check below then puts the page asked for in its place.
    verticalScrollBar()->setValue(int(std::round(index * pageStep())));
    // A page that cannot reach the top of the view is the current one all the same.
    if (m_current != index) {
        m_current = index;
        emit currentPageChanged(index);
    }
}

void ReportPageView::noteCurrentPage()
{
    const int current = pageAtTop();
    if (current != m_current) {
        m_current = current;
        emit currentPageChanged(current);
    }
}

void ReportPageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    noteCurrentPage();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    const int current = m_current;
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // In the fitted zooms the page height follows the view, so the old scroll value would land on
    // another place; at a fixed percentage it still holds.
    if (m_zoom != Zoom::Percent && current >= 0)
        showPage(current);
}

// Drops the model laid out longest ago, however recently it was drawn: with 0 to 7 kept, asking
// for 8 drops 0. The reference points into m_kept, so use it before the next call.
const ReportPage &ReportPageView::page(int index)
{
    auto kept = m_kept.constFind(index);
    if (kept != m_kept.constEnd())
        return *kept;
    if (m_keptOrder.size() >= KeptPages)
        m_kept.remove(m_keptOrder.takeFirst());
    m_keptOrder.append(index);
    ++m_laidOut;
    return *m_kept.insert(index, m_source(index));
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    if (m_count == 0)
        return;
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double pixels = scale();
    const QSizeF paper = paperSize() * pixels;
    const double step = pageStep();
    const double left = std::max(double(Gap), (viewport()->width() - paper.width()) / 2) -
                        horizontalScrollBar()->value();
    const double scrolled = verticalScrollBar()->value();
    const QRect exposed = event->rect();
    // The two bounds may take in a page of which just the gap is exposed, but they do not miss
    // one, its shadow included.
    const int firstShown = std::max(0, int((scrolled + exposed.top() - Gap) / step));
    const int lastShown = std::min(m_count - 1, int((scrolled + exposed.bottom()) / step));
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);
    for (int index = firstShown; index <= lastShown; ++index) {
        const QRectF sheet(QPointF(left, Gap + index * step - scrolled), paper);
        painter.fillRect(sheet.translated(3, 3), palette().shadow());
        painter.fillRect(sheet, Qt::white);
        // Position and scale are set afresh for each sheet; without the restore they would add up
        // from page to page.
        painter.save();
        painter.translate(sheet.left() + margins.left() * pixels,
                          sheet.top() + margins.top() * pixels);
        // The painter draws at the screen's resolution; the rest of the zoom is a scale.
        painter.scale(pixels / (logicalDpiX() / MillimetresPerInch),
                      pixels / (logicalDpiY() / MillimetresPerInch));
        ReportPainter::paintPage(&painter, page(index));
        painter.restore();
    }
}
