/*
 * Runs a ReportGenerator over the kept layout and rows, either into a whole document or behind the
 * preview.
 */
#include "reportengine/Report.h"

#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPreview.h"

#include <QApplication>
#include <QScopedValueRollback>

Report::Report(QObject *parent) : QObject(parent) {}

void Report::setLayout(const ReportLayout &layout, std::unique_ptr<RowSource> rows)
{
    m_layout = layout;
    m_rows = std::move(rows);
}

std::optional<ReportDocument> Report::pages()
{
    return ReportGenerator::generate(m_layout, m_rows.get());
}

void Report::preview()
{
    if (m_previewOpen)
        return;
    // Set before pending events run, so a preview() called from one of them returns at once; reset
    // on every way out.
    const QScopedValueRollback<bool> open(m_previewOpen, true);
    QApplication::processEvents();
    ReportGenerator generator(m_layout, m_rows.get());
    if (!generator.start())
        return;
    ReportPreview::run(&generator);
}
