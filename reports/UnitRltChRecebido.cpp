/*
 * Sets up the received-check listing in its constructor, from the columns shared with the issued
 * checks, and opens its table last, once errors are connected.
 */
#include "reports/UnitRltChRecebido.h"

#include "platform/Application.h"
#include "reports/CheckListing.h"
#include "reports/CursorRows.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

TRltChRecebido *RltChRecebido = nullptr;

TRltChRecebido::TRltChRecebido(QObject *parent)
    : Report(parent), Table1(new TableCursor(TableDefinition::chRecebido().fileName(), this))
{
    // A failure of the listing's table reaches the user in the error box.
    connect(Table1, &TableCursor::errorOccurred, Application::instance(), &Application::showError);
    // The heading's box runs from 40.48 to 152.13, and the footer's starts at 0.00.
    setLayout(ListingLayout::build(CheckListing::definition(
                  QStringLiteral("Relação de Cheque Recebido"), 40.48, 111.65, 0.00)),
              std::make_unique<CursorRows>(Table1));
    Table1->open();
}
