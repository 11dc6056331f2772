#pragma once

#include "maintenance/MaintenanceFrame.h"
#include "ui_UnitChRecebido.h"

class QPushButton;

// The received-check window: lists and edits the checks of "TblChRecebido.DB". The bank is typed
// as free text, and leaving the amount box writes the amount in words.
class TFrmChRecebido : public MaintenanceFrame, private Ui::TFrmChRecebido
{
    Q_OBJECT

public:
    explicit TFrmChRecebido(QWidget *parent = nullptr);

private:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void DBEdit5Exit();

    QPushButton *BitBtn4;
};

extern TFrmChRecebido *FrmChRecebido;
