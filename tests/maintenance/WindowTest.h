#pragma once

#include "TableContents.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Helpers for driving a maintenance window through its widgets.
namespace WindowTest {

// Shows the window as the active one, so that focus moves as it does for a user.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

template <class T> T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline void click(QWidget *window, const char *button)
{
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

inline QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString("<none>");
}

// Types into the control that has the focus, accented letters included.
inline void type(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
}

// Types into the control that has the focus, then presses Tab.
inline void typeAndTab(const QString &text)
{
    type(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

using TableContents::fill;
using TableContents::stored;

} // namespace WindowTest
