#pragma once

#include "maintenance/MaintenanceFrame.h"
#include "ui_UnitBanco.h"

// The bank window: lists and edits the banks of "TblBanco.DB", whose names the issued-check
// window offers in its bank drop-down.
class TFrmBanco : public MaintenanceFrame, private Ui::TFrmBanco
{
    Q_OBJECT

public:
    explicit TFrmBanco(QWidget *parent = nullptr);

private:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
};

extern TFrmBanco *FrmBanco;
