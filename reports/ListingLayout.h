#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportLayout.h"

#include <QDate>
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

// One column of a printout that lays out rows of its own: its header and where it stands.
struct PrintoutColumn
{
    QString header;
    double left;
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

class ListingLayout
{
public:
    // Shared by every listing, the agenda's printout included (millimetres): the width of each
    // band, the height of a line of text and of the column header band.
    static constexpr double BandWidth = 195.79;
    static constexpr double TextHeight = 4.76;
    static constexpr double HeaderHeight = 6.35;
    // The height of a row of the printouts with bands of their own (the agenda's, the
    // portfolio's).
    static constexpr double RowHeight = 5.56;
    // The listings' font, Arial, at the given size in points.
    static QFont font(double points = 11, bool bold = false, bool italic = false);
    // A text cut at its box; a field's text, cut at its box or, in a box without width, as wide
    // as it is; a line along a band.
    static ReportElement boxText(const QRectF &rect, const QString &text, const QFont &font,
                                 Qt::Alignment alignment = Qt::AlignLeft);
    static ReportElement fieldText(ReportElement::Kind kind, const QRectF &rect,
                                   const QString &name, const QFont &font,
                                   Qt::Alignment alignment = Qt::AlignLeft);
    static ReportElement line(double left, double top, double width);
    // The footer's text, centred on a band's width from at.
    static ReportElement footer(const QPointF &at);
    // The column headers, each underlined, in a band of the header's height.
    static ReportBand columnHeader(const QList<PrintoutColumn> &columns, const QFont &font);

    static ReportLayout build(const ListingDefinition &definition);
    // The page and the title band of a printout with bands of its own: the listings' title band
    // with the heading centred, its texts in boxes that show them whole, dated today, and the
    // subtitle under the heading. A page holding only the summary has no column header.
    static ReportLayout printout(const QString &heading, const QString &subtitle,
                                 const QDate &today);
    // The issuing company's postal address and tax registration, printed under every listing.
    static QString footerText();
};
