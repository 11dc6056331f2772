#include "UnitChRecebido.h"

#include "TableCursor.h"

TFrmChRecebido *FrmChRecebido = nullptr;

TFrmChRecebido::TFrmChRecebido(QWidget *parent) : QDialog(parent), Table1(new TableCursor("TblChRecebido.DB", this))
{
    FormCreate();
}

void TFrmChRecebido::FormCreate()
{
    Table1->open();
}
