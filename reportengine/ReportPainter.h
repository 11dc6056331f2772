#pragma once

#include "ReportDocument.h"

class QPagedPaintDevice;

// Draws generated pages on a paged device: the print preview, a printer or a PDF file. The
// device takes the document's page setup; millimetres are converted at the device's own
// resolution and fonts keep their point sizes.
class ReportPainter
{
public:
    // False when the device cannot be painted on.
    static bool paint(const ReportDocument &document, QPagedPaintDevice *device);
};
