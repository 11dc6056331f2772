#include "UnitRltChRecebido.h"

#include "TableCursor.h"

TRltChRecebido *RltChRecebido = nullptr;

TRltChRecebido::TRltChRecebido(QObject *parent) : QObject(parent), Table1(new TableCursor("TblChRecebido.DB", this))
{
    Table1->open();
}

void TRltChRecebido::preview()
{
}
