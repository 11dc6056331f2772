#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

// One thing printed on a page: a text in its box, a horizontal line or a frame. The box is in
// millimetres from the top left corner of the page's printable area (inside the margins).
struct ReportItem
{
    enum class Kind
    {
        Text,
        Line, // along the top of rect
        Frame // the outline of rect; a rect without width or height is a single line
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A text in a box of fixed width is cut at the box; a text of automatic width never is.
    bool clip = false;
    // When set, the box's width after a text that is not cut is filled with this text repeated as
    // often as it fits whole, so that nothing can be written there afterwards.
    QString fill;
    // The text of a box that is not cut, shaped on the measuring device when its report was
    // asked to shape: a painter on a device of that resolution draws these glyphs as they stand,
    // with their first baseline at the box's top plus the font's ascent, instead of shaping the
    // text once more.
    QList<QGlyphRun> glyphs;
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
