#pragma once

#include "BoxRecorder.h"
#include "TestDataDir.h"
#include "agenda/UnitAgenda.h"
#include "app/Startup.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "portfolio/UnitCarteira.h"
#include "shell/PrinterSetupDialog.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitPrincipal.h"

#include <QPrinter>
#include <QtTest>

#include <functional>
#include <memory>

// The tool bar's own hint, shown where a button has none.
inline const QString toolBarHint = QStringLiteral("Barra de Ferramentas.");

// Base of the suites of the main window, created by the real start-up, driven through its menu,
// tool bar and keys; a command is run with the modal window it shows closed again and its boxes
// recorded.
class MainWindowFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_boxes = std::make_unique<BoxRecorder>();
        // Closing the main window here only hides it; the test goes on with it.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(Startup::start());
        FrmPrincipal->show();
        QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
    }

    void cleanupTestCase() { Application::instance()->destroyForms(); }

    void init()
    {
        m_boxes->messages.clear();
        m_boxes->errors.clear();
        FrmPrincipal->activateWindow();
        // The window's shortcuts work only once the application takes it as its active window.
        QTRY_COMPARE(QApplication::activeWindow(), FrmPrincipal);
    }

    void cleanup()
    {
        if (!FrmPrincipal->isVisible()) {
            FrmPrincipal->show();
            QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
        }
        QVERIFY(m_boxes->errors.isEmpty());
    }

protected:
    // What a command did: the modal window it showed (closed again by the test; a window the
    // command made for itself is gone by then, so only its class and printer are kept) and the
    // boxes.
    struct Outcome
    {
        QWidget *modal = nullptr;
        QByteArray modalClass;
        QPrinter *modalPrinter = nullptr;
        QStringList messages;
        QStringList errors;
    };
    // Runs a command that shows a modal window (closed by whileModal, else by the test) or, with
    // modalExpected false, none.
    Outcome run(const std::function<void()> &command,
                const std::function<void(QWidget *)> &whileModal = {}, bool modalExpected = true)
    {
        // A modal window runs a nested event loop; the closer finds it there and closes it.
        Outcome outcome;
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            closer.stop();
            outcome.modal = modal;
            outcome.modalClass = modal->metaObject()->className();
            if (auto *printerSetup = qobject_cast<PrinterSetupDialog *>(modal))
                outcome.modalPrinter = printerSetup->printer();
            if (whileModal)
                whileModal(modal);
            if (modal->isVisible())
                modal->close();
        });
        closer.start();
        command();
        // A window the command shows is there within the deadline (the caller checks which one);
        // errors reach their box once control is back in the event loop, which the queue's
        // processing gives them.
        if (modalExpected)
            static_cast<void>(QTest::qWaitFor([&] { return outcome.modal != nullptr; }, 5000));
        closer.stop();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        outcome.messages = m_boxes->messages;
        outcome.errors = m_boxes->errors;
        m_boxes->messages.clear();
        return outcome;
    }

    // Runs a command and checks it did what the main window's table says.
    void verifyDoes(const QString &does, const std::function<void()> &command)
    {
        const bool showsNothing =
            does == "fecha" || does == "nada" || does.startsWith(QStringLiteral("mensagem:"));
        const Outcome outcome = run(command, {}, !showsNothing);
        QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));

        const QHash<QString, QWidget *> windows = {
            {"FrmBanco", FrmBanco},           {"FrmChEmitido", FrmChEmitido},
            {"FrmChRecebido", FrmChRecebido}, {"FrmInformacao", FrmInformacao},
            {"FrmAgenda", FrmAgenda},         {"FrmCarteira", FrmCarteira}};
        if (windows.contains(does)) {
            QCOMPARE(outcome.modal, windows.value(does));
            QVERIFY(!outcome.modal->isVisible());
            QVERIFY(outcome.messages.isEmpty());
        } else if (does == "impressora") {
            QCOMPARE(outcome.modal, FrmPrincipal->PrinterSetupDialog1);
            QCOMPARE(outcome.modalPrinter, Application::instance()->printer());
        } else if (does.startsWith("TFrm")) {
            // A window of the main menu's own, closed again without doing anything.
            QCOMPARE(outcome.modalClass, does.toLatin1());
            QCOMPARE(outcome.modal->parentWidget(), FrmPrincipal);
            QVERIFY(outcome.messages.isEmpty());
        } else if (does == "ajuda") {
            QCOMPARE(outcome.modal, FrmPrincipal->help());
            QCOMPARE(FrmPrincipal->help()->currentPage(), QStringLiteral("indice.html"));
        } else if (does == "visualiza") {
            QCOMPARE(outcome.modalClass, QByteArray("ReportPreview"));
        } else if (does == "fecha") {
            QVERIFY(!outcome.modal);
            QVERIFY(!FrmPrincipal->isVisible());
        } else if (does.startsWith("mensagem:")) {
            QVERIFY(!outcome.modal);
            QCOMPARE(outcome.messages, QStringList{does.mid(9)});
            QCOMPARE(outcome.messages.first().split('\r').size(), 3);
        } else {
            QCOMPARE(does, QStringLiteral("nada"));
            QVERIFY(!outcome.modal);
            QVERIFY(outcome.messages.isEmpty());
            QVERIFY(FrmPrincipal->isVisible());
        }
    }

    void pointAt(QWidget *widget) { QTest::mouseMove(widget, widget->rect().center()); }

    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};
