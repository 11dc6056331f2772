/*
 * Filters events and, when a top-level window or dialog is shown, shrinks and moves it into its
 * screen's available area. The frame is subtracted from that area first, so the later steps
 * compare client rectangles. Popups and tool tips have other window types and are passed over.
 */
#include "platform/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// The frame the window manager puts around the window: known once it has been shown, else
// a title bar and thin edges.
QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const int edge = 4;
    return QMargins(edge, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + edge, edge,
                    edge);
}

} // namespace

void ScreenFit::fit(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QMargins frame = frameOf(window);
    const QRect room = window->screen()->availableGeometry().marginsRemoved(frame);
    const QRect shown = window->geometry();
    if (room.contains(shown))
        return;
    // The minimum sizes are applied last and win: with room for 1000 pixels and a minimum width of
    // 1200, the result is 1200.
    const QSize fitted = shown.size()
                             .boundedTo(room.size())
                             .expandedTo(window->minimumSizeHint())
                             .expandedTo(window->minimumSize());
    if (fitted != shown.size())
        window->resize(fitted);
    // QRect::right() is left + width - 1, hence the + 1. In a room from 0 to 999, a window 400
    // wide at 800 moves to 600. The outer qMax keeps the left edge in the room when the window is
    // wider than it.
    const int x = qMax(room.left(), qMin(shown.left(), room.right() + 1 - fitted.width()));
    const int y = qMax(room.top(), qMin(shown.top(), room.bottom() + 1 - fitted.height()));
    // A window is moved by its frame.
    window->move(x - frame.left(), y - frame.top());
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            fit(widget);
    }
    return QObject::eventFilter(watched, event);
}
