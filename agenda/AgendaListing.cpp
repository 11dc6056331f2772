#include "agenda/AgendaListing.h"

#include "agenda/AgendaRowSource.h"
#include "format/FieldFormat.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"

namespace {

constexpr double BandWidth = ListingLayout::BandWidth;
constexpr double RowHeight = ListingLayout::RowHeight;
constexpr double TextHeight = ListingLayout::TextHeight;
constexpr double HeaderHeight = ListingLayout::HeaderHeight;

// Left edge and width of each column, in the order of AgendaRows::headers().
const QList<QPair<double, double>> Columns = {
    {0.00, 24.00}, {24.50, 15.00}, {40.00, 45.00}, {85.50, 58.00}, {144.00, 32.00}, {177.50, 18.29},
};

Qt::Alignment alignmentOf(int column)
{
    return column == AgendaRow::Valor ? Qt::AlignRight : Qt::AlignLeft;
}

// The period and the filters in use, as the heading's second line.
QString periodText(const CheckAgenda::Filter &filter)
{
    QStringList parts = {
        QStringLiteral("Período: %1 a %2")
            .arg(FieldFormat::dateText(filter.from), FieldFormat::dateText(filter.to))};
    if (!filter.bank.isEmpty())
        parts << QStringLiteral("Banco: %1").arg(filter.bank);
    if (!filter.payee.trimmed().isEmpty())
        parts << QStringLiteral("Nominal: %1").arg(filter.payee.trimmed());
    if (filter.minimum)
        parts << QStringLiteral("Valor de: %1")
                     .arg(FieldFormat::currencyText(Money::fromDouble(*filter.minimum)));
    if (filter.maximum)
        parts << QStringLiteral("Valor até: %1")
                     .arg(FieldFormat::currencyText(Money::fromDouble(*filter.maximum)));
    if (filter.everyCheck)
        parts << QStringLiteral("Todos os cheques");
    return parts.join(QStringLiteral(" - "));
}

// A line's texts under the column headers, from top in a band of height. An amount ends at its
// column's right edge and never loses a digit: one wider than its column reaches to the left.
ReportBand lineBand(double top, double height, const QFont &font)
{
    const QStringList headers = AgendaRows::headers();
    ReportBand band;
    band.height = height;
    for (int c = 0; c < Columns.size(); ++c) {
        QRectF box(Columns.at(c).first, top + 0.4, Columns.at(c).second, TextHeight);
        if (c == AgendaRow::Valor)
            box.setLeft(0);
        band.elements << ListingLayout::fieldText(ReportElement::Kind::Field, box, headers.at(c),
                                                  font, alignmentOf(c));
    }
    return band;
}

// The other listings' page and title band with this listing's heading and the period; a
// section's heading a little lower and in bold, the day's sums in bold, a section's total in bold
// with a line above it; the other listings' footer line after the last line.
ReportLayout listingLayout(const CheckAgenda::Filter &filter, const QDate &today)
{
    ReportLayout layout =
        ListingLayout::printout(QStringLiteral("Agenda de Cheques"), periodText(filter), today);
    const QStringList headers = AgendaRows::headers();
    QList<PrintoutColumn> columns;
    for (int c = 0; c < Columns.size(); ++c)
        columns.append({headers.at(c), Columns.at(c).first, Columns.at(c).second, alignmentOf(c)});
    layout.columnHeader = ListingLayout::columnHeader(columns, ListingLayout::font(11));
    layout.detail = lineBand(0, RowHeight, ListingLayout::font(10));
    layout.subtotal = lineBand(0, RowHeight, ListingLayout::font(10, true));
    layout.total = lineBand(1, RowHeight + 1, ListingLayout::font(10, true));
    const double nominal = Columns.at(AgendaRow::Nominal).first;
    layout.total.elements.prepend(ListingLayout::line(nominal, 0.5, BandWidth - nominal));
    layout.heading.height = 1.5 + RowHeight;
    layout.heading.elements << ListingLayout::fieldText(
        ReportElement::Kind::Field, QRectF(0, 1.5, BandWidth, TextHeight),
        headers.at(AgendaRow::Date), ListingLayout::font(11, true));
    layout.summary.height = HeaderHeight + TextHeight;
    layout.summary.elements << ListingLayout::line(0, 1, BandWidth)
                            << ListingLayout::footer(QPointF(0, HeaderHeight));
    return layout;
}

} // namespace

QString AgendaListing::title()
{
    return listingLayout({}, QDate()).title;
}

ReportDocument AgendaListing::document(const CheckAgenda &agenda, const CheckAgenda::Filter &filter,
                                       const QDate &today)
{
    AgendaRowSource rows(agenda, today);
    return *ReportGenerator::generate(listingLayout(filter, today), &rows);
}

void AgendaListing::preview(const ReportDocument &document)
{
    DocumentPages pages(document, title());
    ReportPreview::run(&pages);
}
