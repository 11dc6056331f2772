#pragma once

#include "ReportElement.h"

#include <QList>

// A horizontal strip of a report, as wide as the page's printable area.
struct ReportBand
{
    double height = 0; // millimetres
    QList<ReportElement> elements;
};
