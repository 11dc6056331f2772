/*
 * Waits until the window system exposes the window, at once or through an event filter, then
 * prints the title and quits from a zero timer. The watched window owns the object, and its native
 * handle must already exist.
 */
#include "app/QuitWhenShown.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

QuitWhenShown::QuitWhenShown(QWidget *window) : QObject(window), m_window(window)
{
    if (window->windowHandle()->isExposed())
        quitSoon();
    else
        window->windowHandle()->installEventFilter(this);
}

void QuitWhenShown::watch(QWidget *window)
{
    new QuitWhenShown(window);
}

bool QuitWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    // An expose event is also sent when a window gets hidden, so the state is checked too.
    if (event->type() == QEvent::Expose && m_window->windowHandle()->isExposed()) {
        // Removed first, so that a later expose cannot queue a second quit.
        watched->removeEventFilter(this);
        quitSoon();
    }
    return false;
}

void QuitWhenShown::quitSoon()
{
    // Queued, so the window paints itself once before the program ends.
    QTimer::singleShot(0, this, [this] {
        std::printf("%s\n", m_window->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}
