#pragma once

#include <QWidget>

#include "ui_UnitInicial.h"

// The splash window, shown while the windows and reports are created.
class TFrmInicial : public QWidget, public Ui::TFrmInicial
{
    Q_OBJECT

public:
    explicit TFrmInicial(QWidget *parent = nullptr);
};

extern TFrmInicial *FrmInicial;
