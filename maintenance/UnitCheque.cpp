#include "UnitCheque.h"

#include "TableCursor.h"

TFrmChEmitido *FrmChEmitido = nullptr;

TFrmChEmitido::TFrmChEmitido(QWidget *parent) : QDialog(parent), Table1(new TableCursor("TblChEmitido.db", this))
{
    FormCreate();
}

void TFrmChEmitido::FormCreate()
{
    Table1->open();
}
