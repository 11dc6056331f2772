#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportLayout.h"

#include <QFont>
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
    // Shared by every listing, the agenda's printout included (millimetres): the width of each
    // band, the height of a line of text and of the column header band.
    static constexpr double BandWidth = 195.79;
    static constexpr double TextHeight = 4.76;
    static constexpr double HeaderHeight = 6.35;
    // The listings' font, Arial, at the given size in points.
    static QFont font(double points = 11, bool bold = false, bool italic = false);
    // A text cut at its box, and a line along a band, for listings laid out by hand.
    static ReportItem text(const QRectF &rect, const QString &text, const QFont &font,
                           Qt::Alignment alignment = Qt::AlignLeft);
    static ReportItem line(double left, double top, double width);

    static ReportLayout build(const ListingDefinition &definition);
    // The issuing company's postal address and tax registration, printed under every listing.
    static QString footerText();
};
