#pragma once

#include "BoxRecorder.h"
#include "TestDataDir.h"
#include "WindowTest.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "reportengine/Report.h"
#include "shell/UnitPrincipal.h"
#include "storage/TableCursor.h"

#include <QtTest>

#include <memory>

// Helpers of the suites of the main menu's own windows.
namespace ShellDialogs {

// The window of that class the main window holds, made when there is none yet.
template <class T> T *dialog()
{
    T *window = FrmPrincipal->findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    return window ? window : new T(FrmPrincipal);
}

// Every text of the first page of a listing.
inline QStringList listed(Report *report)
{
    QStringList texts;
    const std::optional<ReportDocument> document = report->pages();
    for (const ReportItem &item : document->pages.first().items)
        texts << item.text;
    return texts;
}

// Every table emptied of its records.
inline void emptyTables()
{
    for (const TableDefinition &table : TableDefinition::all()) {
        TableCursor cursor(table.fileName());
        QVERIFY(cursor.open());
        while (!cursor.isEmpty())
            QVERIFY(cursor.remove());
    }
}

} // namespace ShellDialogs

// Base of the suites of the main menu's own windows, driven through their widgets over the real
// start-up: each case starts on empty tables, with the boxes recorded and every question answered
// yes and kept.
class ShellDialogFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<TestDataDir>();
        m_boxes = std::make_unique<BoxRecorder>();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(Startup::start());
        FrmPrincipal->show();
        QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
    }

    void cleanupTestCase()
    {
        Application::instance()->setQuestionHandler(nullptr);
        Application::instance()->destroyForms();
    }

    void init()
    {
        m_boxes->errors.clear();
        m_boxes->messages.clear();
        m_questions.clear();
        Application::instance()->setQuestionHandler([this](const QString &text) {
            m_questions << text;
            return true;
        });
        ShellDialogs::emptyTables();
    }

    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != FrmPrincipal && window->isVisible())
                window->close();
        }
        QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    }

protected:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
    QStringList m_questions;
};
