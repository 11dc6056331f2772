#pragma once

#include "maintenance/MaintenanceFrame.h"
#include "ui_UnitCheque.h"

class DataSource;
class TableCursor;

// The issued-check window: lists and edits the checks of "TblChEmitido.db". The bank is chosen
// from the bank names of "TblBanco.DB", and leaving the amount box writes the amount in words.
// "&Imprimir" prints the current check on the bank's check form.
class TFrmChEmitido : public MaintenanceFrame, private Ui::TFrmChEmitido
{
    Q_OBJECT

public:
    explicit TFrmChEmitido(QWidget *parent = nullptr);

    // The bank table, read only to fill the bank drop-down.
    TableCursor *Table2;

private:
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void DBEdit5Exit();

    DataSource *DataSource2;
};

extern TFrmChEmitido *FrmChEmitido;
