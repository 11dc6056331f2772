#include "agenda/AgendaListing.h"

#include "agenda/AgendaRows.h"
#include "format/FieldFormat.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"

namespace {

constexpr double BandWidth = ListingLayout::BandWidth;
constexpr double RowHeight = 5.56;
constexpr double TextHeight = ListingLayout::TextHeight;
constexpr double HeaderHeight = ListingLayout::HeaderHeight;
// Where the period stands under the heading of the title band.
constexpr double PeriodTop = 37.04;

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

// The other listings' page and title band, with this listing's heading.
ReportLayout listingLayout()
{
    ListingDefinition definition;
    definition.heading = QStringLiteral("Agenda de Cheques");
    definition.headingLeft = 0;
    definition.headingWidth = BandWidth;
    definition.summaryHeight = 0;
    return ListingLayout::build(definition);
}

class PageFiller
{
public:
    PageFiller(ReportDocument *document, const ReportLayout &listing)
        : m_document(document), m_listing(listing),
          m_pageHeight(listing.page.paintRect(QPageLayout::Millimeter).height())
    {
    }

    void addTitle(const QDate &today, const CheckAgenda::Filter &filter)
    {
        m_document->pages.append(ReportPage());
        // The other listings' title band, its texts in boxes that show them whole.
        for (const ReportElement &element : m_listing.titleBand.elements) {
            if (element.kind != ReportElement::Kind::Label &&
                element.kind != ReportElement::Kind::SystemDate)
                continue;
            QRectF box = element.rect;
            if (element.alignment & Qt::AlignHCenter)
                box = QRectF(0, box.top(), BandWidth, box.height());
            else if (element.alignment & Qt::AlignRight)
                box.setLeft(0);
            else
                box.setRight(BandWidth);
            items().append(ListingLayout::text(box, element.fixedText(FieldFormat::dateText(today)),
                                               element.font, element.alignment));
        }
        items().append(ListingLayout::text(QRectF(0, PeriodTop, BandWidth, TextHeight),
                                           periodText(filter), ListingLayout::font(10),
                                           Qt::AlignHCenter));
        m_top = m_listing.titleBand.height;
        addColumnHeader();
    }

    void addRow(const CheckAgenda &agenda, const AgendaRow &row)
    {
        const bool heading = row.type == AgendaRow::Type::Heading;
        const bool total = row.type == AgendaRow::Type::Total;
        // A section's heading starts a little lower and never stands alone at a page's foot.
        const double height = heading ? 2 * RowHeight + 1.5 : RowHeight + (total ? 1 : 0);
        if (m_top + height > m_pageHeight) {
            m_document->pages.append(ReportPage());
            m_top = 0;
            addColumnHeader();
        }
        if (heading) {
            m_top += 1.5;
            items().append(ListingLayout::text(QRectF(0, m_top, BandWidth, TextHeight), row.label(),
                                               ListingLayout::font(11, true)));
            m_top += RowHeight;
            return;
        }
        if (total) {
            m_top += 1;
            items().append(ListingLayout::line(Columns.at(AgendaRow::Nominal).first, m_top - 0.5,
                                               BandWidth - Columns.at(AgendaRow::Nominal).first));
        }
        const bool bold = row.type == AgendaRow::Type::Subtotal || total;
        for (int c = 0; c < Columns.size(); ++c) {
            const QString shown = row.text(agenda, c);
            if (shown.isEmpty())
                continue;
            QRectF box(Columns.at(c).first, m_top + 0.4, Columns.at(c).second, TextHeight);
            // An amount ends at its column's right edge and never loses a digit: one wider than
            // its column reaches to the left.
            if (c == AgendaRow::Valor)
                box.setLeft(0);
            items().append(
                ListingLayout::text(box, shown, ListingLayout::font(10, bold), alignmentOf(c)));
        }
        m_top += RowHeight;
    }

    // The other listings' footer line, after the last row.
    void addFooter()
    {
        const double height = HeaderHeight + TextHeight;
        if (m_top + height > m_pageHeight) {
            m_document->pages.append(ReportPage());
            m_top = 0;
        }
        items().append(ListingLayout::line(0, m_top + 1, BandWidth));
        items().append(ListingLayout::text(QRectF(0, m_top + HeaderHeight, BandWidth, TextHeight),
                                           ListingLayout::footerText(), ListingLayout::font(8),
                                           Qt::AlignHCenter));
    }

private:
    QList<ReportItem> &items() { return m_document->pages.last().items; }

    void addColumnHeader()
    {
        const QStringList headers = AgendaRows::headers();
        for (int c = 0; c < headers.size(); ++c) {
            const auto [left, width] = Columns.at(c);
            items().append(ListingLayout::text(QRectF(left, m_top, width, TextHeight),
                                               headers.at(c), ListingLayout::font(11),
                                               alignmentOf(c)));
            items().append(ListingLayout::line(left, m_top + TextHeight, width));
        }
        m_top += HeaderHeight;
    }

    ReportDocument *m_document;
    const ReportLayout &m_listing;
    const double m_pageHeight;
    double m_top = 0;
};

} // namespace

QString AgendaListing::title()
{
    return listingLayout().title;
}

ReportDocument AgendaListing::document(const CheckAgenda &agenda, const CheckAgenda::Filter &filter,
                                       const QDate &today)
{
    const ReportLayout listing = listingLayout();
    ReportDocument document;
    document.page = listing.page;
    PageFiller filler(&document, listing);
    filler.addTitle(today, filter);
    const AgendaRows rows(agenda, today);
    for (int i = 0; i < rows.size(); ++i)
        filler.addRow(agenda, rows.at(i));
    filler.addFooter();
    return document;
}

void AgendaListing::preview(const ReportDocument &document)
{
    DocumentPages pages(document, title());
    ReportPreview::run(&pages);
}
