#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>

// One element of a report band. Positions and sizes are millimetres from the band's top left
// corner. An element with an automatic width takes the width of its text and keeps its left edge
// when left-aligned, its right edge when right-aligned and its centre when centred.
struct ReportElement
{
    enum class Kind
    {
        Label,      // text
        SystemDate, // text followed by today's date in the short date format
        Field,      // display text of field in the current record
        Sum, // sum of field over the listed records, each rounded to cents, shown as the field
        Line // a horizontal line along the top of rect, as wide as rect
    };

    Kind kind = Kind::Label;
    QRectF rect;
    bool autoWidth = false;
    QString text;
    QString field;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // For a text of automatic width: the right edge it must stay inside, in millimetres from the
    // band's left edge (0 for none). A longer text is cut there, or with moveLeft is moved left
    // to end there, for a text such as an amount that must never lose a digit. A text whose limit
    // is where a text moved left stood is cut where that one now begins, with an ellipsis.
    double rightLimit = 0;
    bool moveLeft = false;
    // Index of another element of the same band: when that one is moved left, this one moves
    // as far, so that a label stays in front of its value.
    int movesWith = -1;
    // For a label whose text is known only when the report runs, such as the user's company:
    // gives the text then, in place of text.
    std::function<QString()> textAtRun;

    // The text of a Label or SystemDate element as the report runs, with date as today's date
    // is shown.
    QString fixedText(const QString &date) const
    {
        if (kind == Kind::SystemDate)
            return text + date;
        return textAtRun ? textAtRun() : text;
    }
};

// A horizontal strip of a report, as wide as the page's printable area.
struct ReportBand
{
    double height = 0; // millimetres
    QList<ReportElement> elements;
};

// A report as data: its title, its page setup and its bands. The title band is printed once at
// the top of the first page, the column header band at the top of every page, each row in the
// band of its kind (the detail band for a record) and the summary band once after the last row.
struct ReportLayout
{
    QString title;
    QPageLayout page;
    ReportBand titleBand;
    ReportBand columnHeader;
    ReportBand detail;
    ReportBand heading;
    ReportBand subtotal;
    ReportBand total;
    ReportBand summary;
    // Whether a page that holds nothing but the summary begins with the column header.
    bool headerAboveSummaryAlone = true;
};
