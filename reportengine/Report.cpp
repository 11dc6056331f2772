#include "Report.h"

#include "Application.h"
#include "ReportGenerator.h"
#include "ReportPainter.h"

#include <QApplication>
#include <QPrintPreviewDialog>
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
    const std::optional<ReportDocument> document = pages();
    if (!document)
        return;

    QPrinter *printer = Application::instance()->printer();
    printer->setDocName(m_layout.title);
    printer->setCopyCount(1);
    printer->setDuplex(QPrinter::DuplexNone);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setPaperSource(QPrinter::Auto);
    // In front of the window it was asked from: the main window or a maintenance window.
    QWidget *owner = QApplication::activeWindow();
    QPrintPreviewDialog dialog(printer, owner ? owner : Application::instance()->mainForm());
    dialog.setWindowTitle(m_layout.title);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&document](QPrinter *target) { ReportPainter::paint(*document, target); });
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}
