#include "reports/UnitRltChEmitido.h"

#include "reports/CheckListing.h"
#include "storage/TableCursor.h"

TRltChEmitido *RltChEmitido = nullptr;

TRltChEmitido::TRltChEmitido(QObject *parent)
    : Report(parent), Table1(new TableCursor("TblChEmitido.DB", this))
{
    setLayout(ListingLayout::build(CheckListing::definition(
                  QStringLiteral("Relação de Cheque Emitido"), 42.86, 106.36, 2.12)),
              Table1);
    Table1->open();
}
