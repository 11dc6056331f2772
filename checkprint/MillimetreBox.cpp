/*
 * Sets up a spin box with the given range and one decimal.
 */
#include "checkprint/MillimetreBox.h"

MillimetreBox::MillimetreBox(CheckLayout::Range range, QWidget *parent) : QDoubleSpinBox(parent)
{
    setRange(range.minimum, range.maximum);
    setDecimals(1);
    setSingleStep(0.5);
    setSuffix(QStringLiteral(" mm"));
}
