#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QThread>

// A private X display with a window manager, for what only a window system shows: the titles a
// window manager receives, what has really been drawn. Xvfb picks a free display number itself
// and tells it on its standard output; openbox runs on it. Both are stopped when this ends.
class X11Session
{
public:
    ~X11Session()
    {
        for (QProcess *process : {&m_windowManager, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // Starts the display and the window manager, and points this process's Qt at them. On
    // failure returns false and says why in error().
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return fail(QStringLiteral("Xvfb não pôde ser iniciado: ") + m_server.errorString());
        QByteArray number;
        const QDeadlineTimer deadline(60000);
        while (!number.contains('\n') && !deadline.hasExpired() &&
               m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return fail(QStringLiteral("Xvfb não informou o número do display: ") +
                        QString::fromLocal8Bit(m_server.readAllStandardError()));
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");

        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager.waitForStarted(10000))
            return fail(QStringLiteral("openbox não pôde ser iniciado: ") +
                        m_windowManager.errorString());
        // A window manager announces itself on the root window once it manages the screen.
        while (!deadline.hasExpired()) {
            if (property(QStringLiteral("-root"), "_NET_SUPPORTING_WM_CHECK").contains("0x"))
                return true;
            QThread::msleep(50);
        }
        return fail(QStringLiteral("openbox não assumiu o display ") + m_display);
    }

    QString error() const { return m_error; }

    // The window's _NET_WM_NAME as stored on the X server, or a null text when it has none.
    QString windowName(quintptr window) const
    {
        const QByteArray value =
            property(QStringLiteral("0x") + QString::number(window, 16), "_NET_WM_NAME");
        if (!value.startsWith('"'))
            return QString();
        // xprop quotes the text and escapes quotes and backslashes.
        QString name = QString::fromUtf8(value.mid(1, value.size() - 2));
        name.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        return name;
    }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    // One property as xprop shows it after "name = ", without its type.
    QByteArray property(const QString &window, const char *name) const
    {
        QProcess xprop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        xprop.setProcessEnvironment(environment);
        QStringList arguments{QStringLiteral("-notype")};
        if (window == QLatin1String("-root"))
            arguments << window;
        else
            arguments << QStringLiteral("-id") << window;
        arguments << QString::fromLatin1(name);
        xprop.start(QStringLiteral("xprop"), arguments);
        if (!xprop.waitForFinished(10000))
            return QByteArray();
        const QByteArray output = xprop.readAllStandardOutput().trimmed();
        const qsizetype equals = output.indexOf(" = ");
        if (equals < 0) {
            const qsizetype colon = output.indexOf(": ");
            return colon < 0 ? QByteArray() : output.mid(colon + 2);
        }
        return output.mid(equals + 3);
    }

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
};
