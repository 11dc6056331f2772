#include "Report.h"

#include "Application.h"
#include "ReportGenerator.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QPrinter>
#include <QScopedValueRollback>

Report::Report(QObject *parent) : QObject(parent) {}

void Report::setLayout(const ReportLayout &layout, TableCursor *cursor)
{
    m_layout = layout;
    m_cursor = cursor;
}

std::optional<ReportDocument> Report::pages()
{
    return ReportGenerator::generate(m_layout, m_cursor);
}

void Report::preview()
{
    if (m_previewOpen)
        return;
    const QScopedValueRollback<bool> open(m_previewOpen, true);
    QApplication::processEvents();
    ReportGenerator generator(m_layout, m_cursor);
    if (!generator.start())
        return;

    // Each listing starts as one copy of every page, on the paper chosen in the printer setup.
    QPrinter *printer = Application::instance()->printer();
    printer->setDocName(m_layout.title);
    printer->setCopyCount(1);
    printer->setDuplex(QPrinter::DuplexNone);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setPaperSource(QPrinter::Auto);
    // In front of the window it was asked from: the main window or a maintenance window.
    QWidget *owner = QApplication::activeWindow();
    ReportPreview preview(&generator, printer, owner ? owner : Application::instance()->mainForm());
    preview.setWindowTitle(m_layout.title);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}
