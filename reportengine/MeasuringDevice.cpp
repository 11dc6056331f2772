/*
 * Builds a 1x1 image on first use, at 47244 dots per metre (1200 / 25.4 * 1000, rounded), and
 * shares it.
 */
#include "reportengine/MeasuringDevice.h"

#include <QImage>

const QPaintDevice *MeasuringDevice::device()
{
    static const QImage image = [] {
        QImage made(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(Dpi / MillimetresPerInch * 1000);
        made.setDotsPerMeterX(dotsPerMetre);
        made.setDotsPerMeterY(dotsPerMetre);
        return made;
    }();
    return &image;
}
