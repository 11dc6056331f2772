#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

// One thing printed on a page: a text in its box or a horizontal line. The box is in millimetres
// from the top left corner of the page's printable area (inside the margins).
struct ReportItem
{
    enum class Kind
    {
        Text,
        Line
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A text in a box of fixed width is cut at the box; a text of automatic width never is.
    bool clip = false;
};

struct ReportPage
{
    QList<ReportItem> items;
};

// The generated pages of a report, ready to be painted on any paged device.
struct ReportDocument
{
    QPageLayout page;
    QList<ReportPage> pages;
};
