/*
 * Supplies the one definition behind both check listings: seven fixed columns and a sum of Valor.
 * Callers pass the result on to ListingLayout::build.
 */
#include "reports/CheckListing.h"

#include "storage/TableDefinition.h"

ListingDefinition CheckListing::definition(const QString &heading, double headingLeft,
                                           double headingWidth, double footerLeft)
{
    ListingDefinition listing;
    listing.heading = heading;
    listing.headingLeft = headingLeft;
    listing.headingWidth = headingWidth;
    // Each row holds header, left, width, field and the left of the field's text. Valor's text
    // starts at 170.66, slightly left of its header at 170.92, so Bom Para's text ends at 170.66
    // at the latest.
    listing.columns = {
        {QStringLiteral("Código"), 0.00, 12.96, FieldName::Codigo, 0.00},
        {QStringLiteral("Banco"), 13.76, 60.85, FieldName::Banco, 13.76},
        {QStringLiteral("Agência"), 75.67, 24.61, FieldName::Agencia, 75.67},
        {QStringLiteral("Conta"), 101.07, 24.61, FieldName::Conta, 101.07},
        {QStringLiteral("Emissão"), 126.47, 21.17, FieldName::Emissao, 126.47},
        {QStringLiteral("Bom Para"), 148.43, 21.43, FieldName::BomPara, 148.43},
        {QStringLiteral("Valor"), 170.92, 24.87, FieldName::Valor, 170.66},
    };
    listing.summaryHeight = 21.17;
    listing.footerAt = QPointF(footerLeft, 14.82);
    listing.totalField = FieldName::Valor;
    return listing;
}
