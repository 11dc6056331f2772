#include "reportengine/Report.h"

#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPreview.h"

#include <QApplication>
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
    ReportPreview::run(&generator);
}
