#include "UnitRltBanco.h"

#include "TableCursor.h"

TRltBanco *RltBanco = nullptr;

TRltBanco::TRltBanco(QObject *parent) : QObject(parent), Table1(new TableCursor("TblBanco.DB", this))
{
    Table1->open();
}

void TRltBanco::preview()
{
}
