#pragma once

#include "reportengine/ReportDocument.h"

#include <QPageLayout>
#include <QString>

// The pages of a report as the preview and the outputs take them: the records are counted first,
// in steps so that a caller can show progress, then any page is laid out on request.
class ReportPages
{
public:
    virtual ~ReportPages() = default;

    virtual QString title() const = 0;
    virtual QPageLayout pageLayout() const = 0;
    // Reads up to records more records.
    virtual void count(int records) = 0;
    virtual bool isCounted() const = 0;
    virtual int countedRecords() const = 0;
    virtual int recordCount() const = 0;
    virtual int pageCount() const = 0;
    // The page with the given number, from 0.
    virtual ReportPage page(int index) = 0;
    // Whether the pages laid out from now on carry their texts shaped on the measuring device
    // (ReportItem::glyphs), for a painter on a device of its resolution. Pages laid out
    // beforehand are as they are.
    virtual void shapeTexts(bool shape) { Q_UNUSED(shape); }
};
