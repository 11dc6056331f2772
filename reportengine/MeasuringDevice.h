#pragma once

class QPaintDevice;

// Where every report and the check page measure their texts: a device at a printer's resolution,
// where font hinting no longer changes widths and font sizes scale without rounding, so a text
// measures the same for the screen, a printer and a PDF file.
class MeasuringDevice
{
public:
    static constexpr int Dpi = 1200;
    static constexpr double MillimetresPerInch = 25.4;

    static const QPaintDevice *device();
    static double millimetres(double dots) { return dots * MillimetresPerInch / Dpi; }
    static double dots(double millimetres) { return millimetres * Dpi / MillimetresPerInch; }
};
