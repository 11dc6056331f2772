#include "reports/UnitRltChRecebido.h"

#include "reports/CheckListing.h"
#include "storage/TableCursor.h"

TRltChRecebido *RltChRecebido = nullptr;

TRltChRecebido::TRltChRecebido(QObject *parent)
    : Report(parent), Table1(new TableCursor("TblChRecebido.DB", this))
{
    setLayout(ListingLayout::build(CheckListing::definition(
                  QStringLiteral("Relação de Cheque Recebido"), 40.48, 111.65, 0.00)),
              Table1);
    Table1->open();
}
