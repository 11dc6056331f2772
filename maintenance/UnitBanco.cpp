#include "UnitBanco.h"

#include "TableCursor.h"

TFrmBanco *FrmBanco = nullptr;

TFrmBanco::TFrmBanco(QWidget *parent) : QDialog(parent), Table1(new TableCursor("TblBanco.DB", this))
{
    FormCreate();
}

void TFrmBanco::FormCreate()
{
    Table1->open();
}
