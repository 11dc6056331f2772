/*
 * Sets up the bank listing entirely in its constructor: four columns go through
 * ListingLayout::build, and the records reach the report through CursorRows. The cursor is a child
 * of the report, which keeps it alive for the rows that point to it. With no totalField, the
 * summary holds just a line and the footer.
 */
#include "reports/UnitRltBanco.h"

#include "platform/Application.h"
#include "reports/CursorRows.h"
#include "reports/ListingLayout.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

TRltBanco *RltBanco = nullptr;

TRltBanco::TRltBanco(QObject *parent)
    : Report(parent), Table1(new TableCursor(TableDefinition::banco().fileName(), this))
{
    // A failure of the listing's table reaches the user in the error box.
    connect(Table1, &TableCursor::errorOccurred, Application::instance(), &Application::showError);
    ListingDefinition listing;
    listing.heading = QStringLiteral("Relação de Bancos");
    listing.headingLeft = 59.27;
    listing.headingWidth = 72.76;
    listing.columns = {
        {QStringLiteral("Banco"), 0.00, 65.88, FieldName::Nome, 0.00},
        {QStringLiteral("Endereço"), 66.67, 59.27, FieldName::Endereco, 66.67},
        {QStringLiteral("Cidade"), 126.47, 40.75, FieldName::Cidade, 126.47},
        {QStringLiteral("Estado"), 168.01, 27.52, FieldName::Estado, 168.01},
    };
    listing.summaryHeight = 11.91;
    listing.footerAt = QPointF(0.00, 6.35);
    setLayout(ListingLayout::build(listing), std::make_unique<CursorRows>(Table1));
    // Opened after the connection is made, so an error raised while opening is shown too.
    Table1->open();
}
