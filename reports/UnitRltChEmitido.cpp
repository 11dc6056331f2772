/*
 * Sets up the issued-check listing in its constructor, from the columns shared with the received
 * checks, and opens its table last, once errors are connected.
 */
#include "reports/UnitRltChEmitido.h"

#include "platform/Application.h"
#include "reports/CheckListing.h"
#include "reports/CursorRows.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

TRltChEmitido *RltChEmitido = nullptr;

TRltChEmitido::TRltChEmitido(QObject *parent)
    : Report(parent), Table1(new TableCursor(TableDefinition::chEmitido().fileName(), this))
{
    // A failure of the listing's table reaches the user in the error box.
    connect(Table1, &TableCursor::errorOccurred, Application::instance(), &Application::showError);
    // The heading's box runs from 42.86 to 149.22, and the footer's starts at 2.12.
    setLayout(ListingLayout::build(CheckListing::definition(
                  QStringLiteral("Relação de Cheque Emitido"), 42.86, 106.36, 2.12)),
              std::make_unique<CursorRows>(Table1));
    Table1->open();
}
