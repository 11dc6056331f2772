#include "portfolio/PortfolioListing.h"

#include "core/Money.h"
#include "core/ReturnReason.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"
#include "storage/DatabaseDirectory.h"

namespace {

constexpr double BandWidth = ListingLayout::BandWidth;
constexpr double RowHeight = 5.56;
constexpr double TextHeight = ListingLayout::TextHeight;
constexpr double HeaderHeight = ListingLayout::HeaderHeight;
constexpr double SubtitleTop = 37.04;

struct Column
{
    QString header;
    double left;
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A listing of rows under column headers, with the title band of the other listings, a line
// under the heading and the summary lines after the rows.
class Listing
{
public:
    Listing(const QString &heading, const QList<Column> &columns)
        : m_columns(columns), m_layout(layout(heading)),
          m_pageHeight(m_layout.page.paintRect(QPageLayout::Millimeter).height())
    {
        m_document.page = m_layout.page;
    }

    QString title() const { return m_layout.title; }

    void addTitle(const QDate &today, const QString &subtitle)
    {
        m_document.pages.append(ReportPage());
        for (const ReportElement &element : m_layout.titleBand.elements) {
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
        items().append(ListingLayout::text(QRectF(0, SubtitleTop, BandWidth, TextHeight), subtitle,
                                           ListingLayout::font(10), Qt::AlignHCenter));
        m_top = m_layout.titleBand.height;
        addColumnHeader();
    }

    void addRow(const QStringList &cells, bool bold = false)
    {
        if (m_top + RowHeight > m_pageHeight) {
            m_document.pages.append(ReportPage());
            m_top = 0;
            addColumnHeader();
        }
        for (int c = 0; c < m_columns.size() && c < cells.size(); ++c) {
            const Column &column = m_columns.at(c);
            ReportItem item =
                ListingLayout::text(QRectF(column.left, m_top + 0.4, column.width, TextHeight),
                                    cells.at(c), ListingLayout::font(9, bold), column.alignment);
            // An amount never loses a digit.
            item.clip = !(column.alignment & Qt::AlignRight);
            items().append(item);
        }
        m_top += RowHeight;
    }

    // A line across, then the summary text at the left and the total under the last column.
    void addSummary(const QString &summary, const QString &total)
    {
        if (m_top + 2 * RowHeight + HeaderHeight + TextHeight > m_pageHeight) {
            m_document.pages.append(ReportPage());
            m_top = 0;
        }
        items().append(ListingLayout::line(0, m_top + 0.5, BandWidth));
        m_top += 1;
        const Column &last = m_columns.last();
        items().append(ListingLayout::text(QRectF(0, m_top + 0.4, last.left, TextHeight), summary,
                                           ListingLayout::font(10, true)));
        ReportItem amount =
            ListingLayout::text(QRectF(last.left, m_top + 0.4, last.width, TextHeight), total,
                                ListingLayout::font(10, true), Qt::AlignRight);
        amount.clip = false;
        items().append(amount);
        m_top += RowHeight;
        items().append(ListingLayout::line(0, m_top + 1, BandWidth));
        items().append(ListingLayout::text(QRectF(0, m_top + HeaderHeight, BandWidth, TextHeight),
                                           ListingLayout::footerText(), ListingLayout::font(8),
                                           Qt::AlignHCenter));
    }

    ReportDocument document() const { return m_document; }

private:
    static ReportLayout layout(const QString &heading)
    {
        ListingDefinition definition;
        definition.heading = heading;
        definition.headingLeft = 0;
        definition.headingWidth = BandWidth;
        definition.summaryHeight = 0;
        return ListingLayout::build(definition);
    }

    QList<ReportItem> &items() { return m_document.pages.last().items; }

    void addColumnHeader()
    {
        for (const Column &column : m_columns) {
            items().append(ListingLayout::text(QRectF(column.left, m_top, column.width, TextHeight),
                                               column.header, ListingLayout::font(10),
                                               column.alignment));
            items().append(ListingLayout::line(column.left, m_top + TextHeight, column.width));
        }
        m_top += HeaderHeight;
    }

    const QList<Column> m_columns;
    const ReportLayout m_layout;
    const double m_pageHeight;
    ReportDocument m_document;
    double m_top = 0;
};

const QString DepositHeading = QStringLiteral("Borderô de Depósito");
const QString ReturnedHeading = QStringLiteral("Relação de Cheques Devolvidos");

QString totalOf(const QList<PortfolioCheck> &checks)
{
    qint64 cents = 0;
    for (const PortfolioCheck &check : checks)
        cents += Money::fromDouble(check.valor).cents();
    return FieldFormat::currencyText(Money::fromCents(cents));
}

} // namespace

QString PortfolioListing::depositTitle()
{
    return Listing(DepositHeading, {}).title();
}

QString PortfolioListing::returnedTitle()
{
    return Listing(ReturnedHeading, {}).title();
}

ReportDocument PortfolioListing::deposit(const BankAccount &account, const QDate &date,
                                         const QList<PortfolioCheck> &checks, const QDate &today)
{
    Listing listing(DepositHeading, {{QStringLiteral("Banco"), 0, 14},
                                     {QStringLiteral("Agência"), 15, 18},
                                     {QStringLiteral("Conta"), 34, 28},
                                     {QStringLiteral("Número"), 63, 18},
                                     {QStringLiteral("Emitente"), 82, 82},
                                     {QStringLiteral("Valor"), 165, 30.79, Qt::AlignRight}});
    const QString codigo = account.codigo.isNull() ? QString() : account.codigo.toString();
    listing.addTitle(today, QStringLiteral("Conta: %1 - Data: %2")
                                .arg(QStringList({codigo, account.nome}).join(' ').trimmed(),
                                     FieldFormat::dateText(date)));
    for (const PortfolioCheck &check : checks) {
        listing.addRow({check.data.bancoCheque, check.agencia, check.conta, check.data.numero,
                        check.data.emitente,
                        FieldFormat::currencyText(Money::fromDouble(check.valor))});
    }
    listing.addSummary(QStringLiteral("Cheques: %1  Total:").arg(checks.size()), totalOf(checks));
    return listing.document();
}

ReportDocument PortfolioListing::returned(const QList<PortfolioCheck> &checks, const QDate &today)
{
    Listing listing(ReturnedHeading, {{QStringLiteral("Emitente"), 0, 42},
                                      {QStringLiteral("CPF/CNPJ"), 43, 32},
                                      {QStringLiteral("Telefone"), 76, 24},
                                      {QStringLiteral("Motivo"), 101, 44},
                                      {QStringLiteral("Data"), 146, 20},
                                      {QStringLiteral("Valor"), 167, 28.79, Qt::AlignRight}});
    listing.addTitle(today, QStringLiteral("Cheques devolvidos pelo banco, ainda não "
                                           "reapresentados nem resgatados"));
    for (const PortfolioCheck &check : checks) {
        listing.addRow(
            {check.data.emitente, check.data.cpfCnpj, check.data.telefone,
             QStringLiteral("%1 %2").arg(check.motivo).arg(ReturnReason::textOf(check.motivo)),
             FieldFormat::dateText(check.lastDate),
             FieldFormat::currencyText(Money::fromDouble(check.valor))});
    }
    listing.addSummary(QStringLiteral("Cheques: %1  Total:").arg(checks.size()), totalOf(checks));
    return listing.document();
}

void PortfolioListing::preview(const ReportDocument &document, const QString &title)
{
    DocumentPages pages(document, title);
    ReportPreview::run(&pages);
}

void PortfolioListing::previewReturned(const QDate &today)
{
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QList<PortfolioCheck> checks;
    QString error;
    if (!portfolio.open(DatabaseDirectory::path(), &error) || !portfolio.checks(&checks, &error)) {
        Application::instance()->showError(error);
        return;
    }
    QList<PortfolioCheck> returned;
    for (const PortfolioCheck &check : checks) {
        if (check.last == CheckEvent::Kind::Devolvido)
            returned.append(check);
    }
    preview(PortfolioListing::returned(returned, today), returnedTitle());
}
