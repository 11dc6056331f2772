#pragma once

#include <QDoubleSpinBox>

// A distance in millimetres, typed or stepped by half a millimetre.
class MillimetreBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    MillimetreBox(double minimum, double maximum, QWidget *parent = nullptr);
};
