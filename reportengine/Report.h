#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportLayout.h"

#include <QObject>

#include <optional>

class TableCursor;

// A listing run over one table cursor and shown in the preview, from which it is printed on the
// application's current printer or written into a PDF file.
class Report : public QObject
{
    Q_OBJECT

public:
    explicit Report(QObject *parent = nullptr);

    const ReportLayout &layout() const { return m_layout; }
    // Every page, from the cursor's first record, without showing anything. Nothing when the
    // table could not be read.
    std::optional<ReportDocument> pages();
    bool isPreviewOpen() const { return m_previewOpen; }
    // Unless this report's preview is already open: lets pending events run, reads the records
    // from the first and shows the pages in the preview, maximised and captioned with the
    // report's title; returns when the preview is closed.
    void preview();

protected:
    void setLayout(const ReportLayout &layout, TableCursor *cursor);

private:
    ReportLayout m_layout;
    TableCursor *m_cursor = nullptr;
    bool m_previewOpen = false;
};
