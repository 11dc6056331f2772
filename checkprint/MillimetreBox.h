#pragma once

#include "checkprint/CheckLayout.h"

#include <QDoubleSpinBox>

// A distance in millimetres, typed or stepped by half a millimetre.
class MillimetreBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    MillimetreBox(CheckLayout::Range range, QWidget *parent = nullptr);
};
