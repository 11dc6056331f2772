#include "checkprint/ScreenFit.h"

#include <QScreen>
#include <QSize>
#include <QWidget>

QSize fitToScreen(QWidget *window, const QSize &preferred)
{
    // Room for the window manager's title bar and borders, which are not known before the window
    // is shown.
    const QSize frame(16, 48);
    const QWidget *parent = window->parentWidget();
    const QScreen *screen = parent ? parent->window()->screen() : window->screen();
    const QSize size = preferred.boundedTo(screen->availableGeometry().size() - frame);
    window->resize(size);
    return size;
}
