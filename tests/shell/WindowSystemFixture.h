#pragma once

#include "TestDataDir.h"
#include "X11Session.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "shell/UnitPrincipal.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using Command = std::function<void()>;

Q_DECLARE_METATYPE(Command)

// Base of the suites of what only a window system shows. Each suite runs on a private X display
// with a window manager of its own, started once before the application and stopped at its end,
// so that suites run side by side never share a display.
class WindowSystemFixture : public QObject
{
    Q_OBJECT

public:
    explicit WindowSystemFixture(const X11Session &session) : m_session(session) {}

    // Starts the display and the window manager, then runs the suite on them.
    template <class Suite> static int run(int argc, char **argv)
    {
        X11Session session;
        if (!session.start()) {
            qCritical("%s", qPrintable(session.error()));
            return 1;
        }
        QApplication application(argc, argv);
        Suite test(session);
        return QTest::qExec(&test, argc, argv);
    }

private slots:
    void cleanupTestCase() { Application::instance()->destroyForms(); }

protected:
    // Starts the program, once for the suite, in a data directory of its own.
    void start()
    {
        if (FrmPrincipal)
            return;
        m_dir = std::make_unique<TestDataDir>();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(Startup::start());
    }

    // Runs a command that shows a modal window and calls inspect on it once the window system
    // shows it, then closes it.
    void whileModal(const Command &command, const std::function<void(QWidget *)> &inspect)
    {
        bool seen = false;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
                return;
            closer.stop();
            seen = true;
            inspect(modal);
            modal->close();
        });
        closer.start();
        // A window that never comes up must not hang the suite.
        QTimer::singleShot(20000, this, [&] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        command();
        QVERIFY2(seen, "no modal window was shown");
    }

    const X11Session &m_session;
    std::unique_ptr<TestDataDir> m_dir;
};
