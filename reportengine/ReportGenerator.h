#pragma once

#include "ReportDocument.h"
#include "ReportLayout.h"

#include <optional>

class TableCursor;

// Lays a report's bands onto pages while its cursor runs from the first record to the last. A
// band that does not fit below what is already on a page starts the next page, which begins
// with the column header band.
class ReportGenerator
{
public:
    // Nothing when the table could not be read; the cursor has reported the error already.
    static std::optional<ReportDocument> generate(const ReportLayout &layout, TableCursor *cursor);
};
