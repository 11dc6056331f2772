/*
 * Turns lists of checks into printable documents and shows them in the preview. deposit and
 * returned each describe their columns and hand them to listing, which builds the layout, wraps
 * the checks in a PortfolioRows and has the report generator make the document. The layout and the
 * rows meet only through the column headers, which double as field names. previewReturned is the
 * one entry that reads the tables itself; the others print the checks they are given.
 */
#include "portfolio/PortfolioListing.h"

#include "core/Money.h"
#include "core/ReturnReason.h"
#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "portfolio/PortfolioRows.h"
#include "reportengine/DocumentPages.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPreview.h"
#include "reports/ListingLayout.h"
#include "storage/Store.h"
#include "storage/TableEngine.h"

namespace {

constexpr double BandWidth = ListingLayout::BandWidth;
constexpr double RowHeight = ListingLayout::RowHeight;
constexpr double TextHeight = ListingLayout::TextHeight;
constexpr double HeaderHeight = ListingLayout::HeaderHeight;

// The header is both the printed caption and the name by which a layout element finds its field,
// so it must be unique within one listing; PortfolioRows would answer a repeated name with the
// first match.
struct Column
{
    QString header;
    double left;
    double width;
    std::function<QString(const PortfolioCheck &)> text;
    Qt::Alignment alignment = Qt::AlignLeft;
};

const QString DepositHeading = QStringLiteral("Borderô de Depósito");
const QString ReturnedHeading = QStringLiteral("Relação de Cheques Devolvidos");

// Rounds through Money just as PortfolioRows::cents does, so the printed amounts add up to the
// printed total.
QString amountText(const PortfolioCheck &check)
{
    return FieldFormat::currencyText(Money::fromDouble(check.valor));
}

// The checks in rows under column headers, with the title band of the other listings and the
// subtitle under the heading; after them a line across, the count and the total of the amounts
// in bold, and the footer line. The summary keeps room for one more row above it.
ReportDocument listing(const QString &heading, const QString &subtitle,
                       const QList<Column> &columns, const QList<PortfolioCheck> &checks,
                       const QDate &today)
{
    ReportLayout layout = ListingLayout::printout(heading, subtitle, today);
    QList<PrintoutColumn> headers;
    QList<PortfolioRows::Field> fields;
    layout.detail.height = RowHeight;
    for (const Column &column : columns) {
        headers.append({column.header, column.left, column.width, column.alignment});
        fields.append({column.header, column.text});
        // An amount never loses a digit: it is printed whole from its column's left edge.
        const bool whole = column.alignment & Qt::AlignRight;
        // A right-aligned column thus gets width 0 and left alignment for its values, while its
        // header keeps the declared width and alignment.
        layout.detail.elements << ListingLayout::fieldText(
            ReportElement::Kind::Field,
            QRectF(column.left, 0.4, whole ? 0 : column.width, TextHeight), column.header,
            ListingLayout::font(9), whole ? Qt::AlignLeft : column.alignment);
    }
    layout.columnHeader = ListingLayout::columnHeader(headers, ListingLayout::font(10));

    // The last column must be the amount, since the total is placed at its left edge and refers to
    // its header. The list of columns must not be empty, as last() needs an element.
    const Column &last = columns.last();
    const QFont bold = ListingLayout::font(10, true);
    layout.summary.height = 2 * RowHeight + HeaderHeight + TextHeight;
    layout.summary.elements << ListingLayout::line(0, 0.5, BandWidth)
                            << ListingLayout::boxText(
                                   QRectF(0, 1.4, last.left, TextHeight),
                                   QStringLiteral("Cheques: %1  Total:").arg(checks.size()), bold)
                            << ListingLayout::fieldText(ReportElement::Kind::Sum,
                                                        QRectF(last.left, 1.4, 0, TextHeight),
                                                        last.header, bold)
                            << ListingLayout::line(0, RowHeight + 2, BandWidth)
                            << ListingLayout::footer(QPointF(0, 1 + RowHeight + HeaderHeight));
    // The rows take the same headers as field names that the layout elements were given above; a
    // field named otherwise would not be found.
    PortfolioRows rows(checks, fields);
    return *ReportGenerator::generate(layout, &rows);
}

} // namespace

// Takes the title from the same printout call that listing uses, so the preview and the document
// carry the same one. Only the title is read, so subtitle and date stay empty.
QString PortfolioListing::depositTitle()
{
    return ListingLayout::printout(DepositHeading, QString(), QDate()).title;
}

QString PortfolioListing::returnedTitle()
{
    return ListingLayout::printout(ReturnedHeading, QString(), QDate()).title;
}

ReportDocument PortfolioListing::deposit(const BankAccount &account, const QDate &date,
                                         const QList<PortfolioCheck> &checks, const QDate &today)
{
    // An account without a code is named by its nome alone: code 12 and nome "Centro" give "12
    // Centro", while without the code the join gives " Centro" and trimmed drops the leading
    // space. Both texts go into one arg call, so a "%2" inside an account name is not taken for
    // the date's place.
    const QString codigo = account.codigo.isNull() ? QString() : account.codigo.toString();
    // Each column starts one unit after the one before it ends: Banco covers 0 to 14, Agência 15
    // to 33, Conta 34 to 62. The amount ends at 165 + 30.79 = 195.79, the same edge as in the
    // returned list (167 + 28.79), so keep the sums when changing a width.
    return listing(
        DepositHeading,
        QStringLiteral("Conta: %1 - Data: %2")
            .arg(QStringList({codigo, account.nome}).join(' ').trimmed(),
                 FieldFormat::dateText(date)),
        {{QStringLiteral("Banco"), 0, 14,
          [](const PortfolioCheck &check) { return check.data.bancoCheque; }},
         {QStringLiteral("Agência"), 15, 18,
          [](const PortfolioCheck &check) { return check.agencia; }},
         {QStringLiteral("Conta"), 34, 28, [](const PortfolioCheck &check) { return check.conta; }},
         {QStringLiteral("Número"), 63, 18,
          [](const PortfolioCheck &check) { return check.data.numero; }},
         {QStringLiteral("Emitente"), 82, 82,
          [](const PortfolioCheck &check) { return check.data.emitente; }},
         {QStringLiteral("Valor"), 165, 30.79, amountText, Qt::AlignRight}},
        checks, today);
}

// Prints every check it is given without looking at its state; choosing the returned ones is up to
// the caller, as previewReturned does.
ReportDocument PortfolioListing::returned(const QList<PortfolioCheck> &checks, const QDate &today)
{
    return listing(
        ReturnedHeading,
        QStringLiteral("Cheques devolvidos pelo banco, ainda não reapresentados nem resgatados"),
        {{QStringLiteral("Emitente"), 0, 42,
          [](const PortfolioCheck &check) { return check.data.emitente; }},
         {QStringLiteral("CPF/CNPJ"), 43, 32,
          [](const PortfolioCheck &check) { return check.data.cpfCnpj; }},
         {QStringLiteral("Telefone"), 76, 24,
          [](const PortfolioCheck &check) { return check.data.telefone; }},
         {QStringLiteral("Motivo"), 101, 44,
          [](const PortfolioCheck &check) {
              return QStringLiteral("%1 %2")
                  .arg(check.motivo)
                  .arg(ReturnReason::textOf(check.motivo));
          }},
         {QStringLiteral("Data"), 146, 20,
          [](const PortfolioCheck &check) { return FieldFormat::dateText(check.lastDate); }},
         {QStringLiteral("Valor"), 167, 28.79, amountText, Qt::AlignRight}},
        checks, today);
}

// The pages are a local passed by address, so they serve only for as long as run lasts.
void PortfolioListing::preview(const ReportDocument &document, const QString &title)
{
    DocumentPages pages(document, title);
    ReportPreview::run(&pages);
}

// Opens a CheckPortfolio of its own, so it does not depend on the portfolio window. If opening
// fails the checks are not read, and the error shown is that of the step that failed.
void PortfolioListing::previewReturned(const QDate &today)
{
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    QList<PortfolioCheck> checks;
    QString error;
    if (!portfolio.open(Store::current().engine(), Store::current().folder(), &error) ||
        !portfolio.checks(&checks, &error)) {
        Application::instance()->showError(error);
        return;
    }
    QList<PortfolioCheck> returned;
    for (const PortfolioCheck &check : checks) {
        // Only the last event counts: a check returned and then re-presented has a later event and
        // is left out.
        if (check.last == CheckEvent::Kind::Devolvido)
            returned.append(check);
    }
    preview(PortfolioListing::returned(returned, today), returnedTitle());
}
