#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportLayout.h"
#include "reportengine/RowSource.h"

#include <QObject>

#include <memory>
#include <optional>

// A listing run over its rows and shown in the preview, from which it is printed on the
// application's current printer or written into a PDF file.
class Report : public QObject
{
    Q_OBJECT

public:
    explicit Report(QObject *parent = nullptr);

    const ReportLayout &layout() const { return m_layout; }
    RowSource *rows() const { return m_rows.get(); }
    // Every page, from the first row, without showing anything. Nothing when the rows could not
    // be read.
    std::optional<ReportDocument> pages();
    bool isPreviewOpen() const { return m_previewOpen; }
    // Unless this report's preview is already open: lets pending events run, reads the records
    // from the first and shows the pages in the preview, maximised and captioned with the
    // report's title; returns when the preview is closed.
    void preview();

protected:
    void setLayout(const ReportLayout &layout, std::unique_ptr<RowSource> rows);

private:
    ReportLayout m_layout;
    std::unique_ptr<RowSource> m_rows;
    bool m_previewOpen = false;
};
