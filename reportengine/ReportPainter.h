#pragma once

#include "reportengine/ReportDocument.h"

#include <QList>

class QPagedPaintDevice;
class QPainter;
class ReportPages;

// Draws generated pages on a paged device: a printer, a PDF file or a page of the preview.
// Millimetres are converted at the device's own resolution and fonts keep their point sizes.
class ReportPainter
{
public:
    // Every page of document; the device takes the document's page setup. False when the device
    // cannot be painted on.
    static bool paint(const ReportDocument &document, QPagedPaintDevice *device);
    // The given pages of a report (numbers from 0), in that order, on the device's page as it
    // is set up. False when the device cannot be painted on.
    static bool paint(ReportPages &report, const QList<int> &pages, QPagedPaintDevice *device);
    // One page, from the painter's origin at the top left corner of the printable area.
    static void paintPage(QPainter *painter, const ReportPage &page);
};
