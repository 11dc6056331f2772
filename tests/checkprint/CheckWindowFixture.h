#pragma once

#include "CheckRecords.h"
#include "DataFixture.h"
#include "TableContents.h"
#include "checkprint/UnitImprimeCheque.h"
#include "reportengine/ReportDocument.h"
#include "storage/TableCursor.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Base of the suites that drive the check printing window: each test opens the window on a check
// written to the table, printing on the application's printer set to a PDF file of its own.
class CheckWindowFixture : public DataFixture
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { Application::instance()->printer()->setOutputFileName(QString()); }

protected:
    // Opens the window on a check of Bradesco (code 237) written to the table, as the
    // issued-check window does, with the application's printer writing to printedFile().
    bool openOn(TFrmImprimeCheque *window, const CheckRecords::Record &record)
    {
        QPrinter *printer = Application::instance()->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printedFile());
        TableContents::fill("TblBanco.DB", {{{"Codigo", 237}, {"Nome", "Bradesco"}}});
        TableContents::fill("TblChEmitido.db", {record});
        m_checks = std::make_unique<TableCursor>("TblChEmitido.db");
        if (!m_checks->open() || !m_checks->last() || !window->prepare(m_checks.get()))
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    // A file of each test's own.
    QString printedFile() const
    {
        return m_out.filePath(
            QString("%1-%2.pdf").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    // The button showing text (its key's mark left out).
    static QPushButton *button(QWidget *window, const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            if (QString(b->text()).remove('&') == text)
                return b;
        }
        qFatal("no button %s", qPrintable(text));
    }

    // Every label's text, one after the other.
    static QString labels(QWidget *window)
    {
        QStringList texts;
        for (QLabel *label : window->findChildren<QLabel *>())
            texts << label->text();
        return texts.join('|');
    }

    // The first text item on the page with that text.
    static const ReportItem *item(const ReportDocument &document, const QString &text)
    {
        for (const ReportItem &i : document.pages.first().items) {
            if (i.kind == ReportItem::Kind::Text && i.text == text)
                return &i;
        }
        return nullptr;
    }

    QTemporaryDir m_out;
    // The checks the window of openOn prints from, as the issued-check window's table.
    std::unique_ptr<TableCursor> m_checks;
};
