#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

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
        Sum,        // sum of field over the listed records, in the field's display format
        Line        // a horizontal line along the top of rect, as wide as rect
    };

    Kind kind = Kind::Label;
    QRectF rect;
    bool autoWidth = false;
    QString text;
    QString field;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};
