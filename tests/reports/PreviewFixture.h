#pragma once

#include "DataFixture.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPreview.h"
#include "reports/UnitRltChEmitido.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// Writes count issued checks in one transaction, the n-th with Codigo n: 32 on the first page,
// 39 on each page after it.
inline void fillChecks(const QString &file, int count)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare("INSERT INTO \"TblChEmitido\" (_ordem, Codigo, Banco, Valor) "
                               "VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            insert.addBindValue(double(i));
            insert.addBindValue(i);
            insert.addBindValue(QString("Banco %1").arg(i));
            insert.addBindValue(1.0);
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase("fill");
}

inline QToolButton *button(QWidget *preview, const char *action)
{
    auto *bar = preview->findChild<QToolBar *>();
    return bar ? qobject_cast<QToolButton *>(
                     bar->widgetForAction(preview->findChild<QAction *>(action)))
               : nullptr;
}

// Base of the suites that drive the preview of the issued-check listing: the application's
// printer, and the modal windows that open on the way answered from the event loop.
class PreviewFixture : public DataFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

protected:
    // Calls act with the first modal widget of type T once it shows, from the event loop. A
    // modal still open after a deadline is closed, so that no test waits for ever.
    template <class T> void whenModal(std::function<void(T *)> act);
    // A non-modal preview of the issued-check listing, its records counted and shown.
    std::unique_ptr<ReportPreview> openPreview(int records);

    std::unique_ptr<TRltChEmitido> m_listing;
    std::unique_ptr<ReportGenerator> m_generator;
    QPrinter *m_printer = nullptr;
};

inline void PreviewFixture::initTestCase()
{
    m_printer = Application::instance()->printer();
}

inline void PreviewFixture::cleanupTestCase()
{
    m_printer->setOutputFileName(QString());
}

template <class T> void PreviewFixture::whenModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer(this);
    QDeadlineTimer deadline(20000);
    connect(poll, &QTimer::timeout, this, [poll, act, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *found = qobject_cast<T *>(modal)) {
            poll->deleteLater();
            poll->stop();
            const QPointer<QWidget> shown = found;
            act(found);
            // An act that failed half-way leaves the window open; nothing waits for it.
            if (shown && shown->isVisible())
                shown->close();
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
            if (modal)
                modal->close();
            QFAIL("the expected window did not open");
        }
    });
    poll->start(10);
}

inline std::unique_ptr<ReportPreview> PreviewFixture::openPreview(int records)
{
    fillChecks(m_dir->file("TblChEmitido.DB"), records);
    m_listing = std::make_unique<TRltChEmitido>();
    m_generator = std::make_unique<ReportGenerator>(m_listing->layout(), m_listing->rows());
    if (!m_generator->start())
        return nullptr;
    auto preview = std::make_unique<ReportPreview>(m_generator.get(), m_printer);
    preview->resize(900, 700);
    preview->show();
    if (!QTest::qWaitForWindowExposed(preview.get()) ||
        !QTest::qWaitFor([&preview] { return preview->isCounted(); }, 20000))
        return nullptr;
    return preview;
}
