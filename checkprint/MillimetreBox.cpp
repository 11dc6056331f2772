#include "checkprint/MillimetreBox.h"

MillimetreBox::MillimetreBox(double minimum, double maximum, QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setRange(minimum, maximum);
    setDecimals(1);
    setSingleStep(0.5);
    setSuffix(QStringLiteral(" mm"));
}
