#pragma once

#include "reportengine/ReportLayout.h"

#include <QList>
#include <QPointF>
#include <QString>

// One column of a listing: its header label and the field printed under it (millimetres).
struct ListingColumn
{
    QString header;
    double left;
    double width;
    QString field;
    double detailLeft;
};

// What sets one listing apart from the others; all three share the page, the title band, the
// band heights and the fonts.
struct ListingDefinition
{
    QString heading;
    double headingLeft;
    double headingWidth;
    QList<ListingColumn> columns;
    double summaryHeight;
    QPointF footerAt;
    // The field whose sum follows "Total:" in the summary band; empty for no total.
    QString totalField;
};

class ListingLayout
{
public:
    static ReportLayout build(const ListingDefinition &definition);
    // The issuing company's postal address and tax registration, printed under every listing.
    static QString footerText();
};
