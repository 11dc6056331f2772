#include "UnitRltChEmitido.h"

#include "TableCursor.h"

TRltChEmitido *RltChEmitido = nullptr;

TRltChEmitido::TRltChEmitido(QObject *parent) : QObject(parent), Table1(new TableCursor("TblChEmitido.DB", this))
{
    Table1->open();
}

void TRltChEmitido::preview()
{
}
