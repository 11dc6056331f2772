/*
 * Turns a ListingDefinition into the bands of a ReportLayout, with positions in millimetres.
 * build() starts from titledPage(), which sets the page and title band, and adds the column
 * header, detail and summary bands from the same column list, so header, text and sum stay in
 * line. printout() starts from the same titled page but rewrites its title band and leaves the
 * other bands to its caller. The small element builders are shared by both paths.
 */
#include "reports/ListingLayout.h"

#include "core/Product.h"
#include "format/FieldFormat.h"
#include "storage/Company.h"
#include "storage/Store.h"

#include <QMarginsF>
#include <QPageSize>

namespace {

// Filled while the program's static objects are initialised, so Product::title() must not depend
// on a global of another source file being ready.
const QString Title = Product::title();
// The company's name and phone follow "Empresa:" and "Fone:" after a space's width.
constexpr double CompanyLeft = 18.52;
// Both offsets are the width of the label before them plus 1.32: 17.20 + 1.32 = 18.52 for
// "Empresa:" and 10.05 + 1.32 = 11.37 for "Fone:". Change them together with those labels in
// titleBand().
constexpr double PhoneLeft = 11.37;

QFont font(const QString &family, double points, bool bold = false, bool italic = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

constexpr double BandWidth = ListingLayout::BandWidth;
constexpr double TextHeight = ListingLayout::TextHeight;

QFont arial(double points = 11, bool bold = false, bool italic = false)
{
    return font(QStringLiteral("Arial"), points, bold, italic);
}

ReportElement text(ReportElement::Kind kind, const QRectF &rect, bool autoWidth,
                   const QString &text, const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    ReportElement element;
    element.kind = kind;
    element.rect = rect;
    element.autoWidth = autoWidth;
    element.text = text;
    element.font = font;
    element.alignment = alignment;
    return element;
}

ReportElement label(const QRectF &rect, bool autoWidth, const QString &caption, const QFont &font,
                    Qt::Alignment alignment = Qt::AlignLeft)
{
    return text(ReportElement::Kind::Label, rect, autoWidth, caption, font, alignment);
}

// A label after another on the same line, as wide as the rest of the band, whose text is read
// from the company file each time the listing runs.
ReportElement companyText(double left, double top, QString Company::*part)
{
    ReportElement element =
        label(QRectF(left, top, BandWidth - left, TextHeight), false, QString(), arial());
    // The member pointer is captured by value, so the function stays valid after this call
    // returns. The element's own text is left empty.
    element.textAtRun = [part] { return Company::load(Store::current()).*part; };
    return element;
}

// printout() recognises these elements by alignment and kind: the heading is the only centred one
// and the date the only right-aligned one. Another centred element here would be stretched over
// the whole band there.
ReportBand titleBand(const ListingDefinition &definition)
{
    ReportBand band;
    band.height = 45.24;
    band.elements = {
        label(QRectF(0.00, 0.00, 60.06, TextHeight), true, Title, arial(11, true, true)),
        text(ReportElement::Kind::SystemDate, QRectF(166.16, 0.00, 29.63, TextHeight), true,
             QStringLiteral("Data: "), arial(), Qt::AlignRight),
        label(QRectF(0.00, 6.35, 17.20, TextHeight), true, QStringLiteral("Empresa:"), arial()),
        label(QRectF(0.00, 10.85, 10.05, TextHeight), true, QStringLiteral("Fone:"), arial()),
        companyText(CompanyLeft, 6.35, &Company::nome),
        companyText(PhoneLeft, 10.85, &Company::telefone),
        label(QRectF(definition.headingLeft, 25.40, definition.headingWidth, 11.11), true,
              definition.heading, font(QStringLiteral("Times New Roman"), 26, false, true),
              Qt::AlignHCenter),
    };
    return band;
}

// Only header, left and width are carried over, so the headers keep PrintoutColumn's default left
// alignment. The field and its own left position matter to detail() alone.
ReportBand listingHeader(const ListingDefinition &definition)
{
    QList<PrintoutColumn> columns;
    for (const ListingColumn &column : definition.columns)
        columns.append({column.header, column.left, column.width});
    return ListingLayout::columnHeader(columns, arial());
}

ReportBand detail(const ListingDefinition &definition)
{
    ReportBand band;
    band.height = 6.35;
    // Each text is cut where the next column's text begins, the last one at the band's edge. An
    // amount of the totalled column is never cut: one too wide ends at the band's edge instead,
    // and the text before it is cut where it begins.
    for (qsizetype i = 0; i < definition.columns.size(); ++i) {
        const ListingColumn &column = definition.columns.at(i);
        // The zero width makes fieldText() set autoWidth, so the text is bounded by rightLimit
        // below and not by its box.
        ReportElement element = ListingLayout::fieldText(
            ReportElement::Kind::Field, QRectF(column.detailLeft, 0.79, 0, TextHeight),
            column.field, arial());
        // In the bank listing the first text starts at 0.00 and is limited at 66.67, where the
        // second begins, while the last runs from 168.01 to the band's edge at 195.79. The columns
        // must therefore be listed from left to right.
        element.rightLimit =
            i + 1 < definition.columns.size() ? definition.columns.at(i + 1).detailLeft : BandWidth;
        element.moveLeft = column.field == definition.totalField;
        band.elements << element;
    }
    return band;
}

// The footer's place and the band's height come from the definition and must agree: in the check
// listings the footer ends at 14.82 + 4.76 = 19.58, inside the height of 21.17, and the total's
// line ends at 2.12 + 5.03 = 7.15, above the footer.
ReportBand summary(const ListingDefinition &definition)
{
    ReportBand band;
    band.height = definition.summaryHeight;
    band.elements << ListingLayout::line(0, 0, BandWidth)
                  << ListingLayout::footer(definition.footerAt);
    if (!definition.totalField.isEmpty()) {
        const QFont bold = arial(11, true);
        // The sum stands under the amounts of the column it totals. One too wide for that place
        // ends at the band's edge instead, and the label moves left with it.
        for (const ListingColumn &column : definition.columns) {
            if (column.field != definition.totalField)
                continue;
            ReportElement total =
                label(QRectF(159.28, 2.12, 10.85, 5.03), true, QStringLiteral("Total:"), bold);
            // movesWith is the index of the sum within the band, worked out before either element
            // is added. With the line and the footer already at 0 and 1, size() is 2, the label
            // lands at 2 and the sum at 3. Adding an element between the two would break the link.
            total.movesWith = int(band.elements.size()) + 1;
            ReportElement sum = ListingLayout::fieldText(ReportElement::Kind::Sum,
                                                         QRectF(column.detailLeft, 2.12, 0, 5.03),
                                                         column.field, bold);
            sum.rightLimit = BandWidth;
            sum.moveLeft = true;
            band.elements << total << sum;
        }
    }
    return band;
}

ReportLayout titledPage(const ListingDefinition &definition)
{
    ReportLayout layout;
    layout.title = Title;
    // Letter paper is 215.9 mm wide, so margins of 10 mm on both sides leave 195.9, just enough
    // for the band width of 195.79.
    layout.page = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                              QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    layout.titleBand = titleBand(definition);
    return layout;
}

} // namespace

ReportLayout ListingLayout::build(const ListingDefinition &definition)
{
    ReportLayout layout = titledPage(definition);
    layout.columnHeader = listingHeader(definition);
    layout.detail = detail(definition);
    layout.summary = summary(definition);
    return layout;
}

QFont ListingLayout::font(double points, bool bold, bool italic)
{
    return arial(points, bold, italic);
}

QString ListingLayout::footerText()
{
    return QStringLiteral("Corvala Informática Ltda. - Rua das Palmeiras Imaginárias, 000 - "
                          "Bairro Fictício - Curitiba - PR - CEP 00000-000 - "
                          "CNPJ 00.000.000/0000-00");
}

ReportLayout ListingLayout::printout(const QString &heading, const QString &subtitle,
                                     const QDate &today)
{
    // Only the members titleBand() reads are filled in. summaryHeight stays uninitialised, so this
    // definition must not be handed to summary().
    ListingDefinition definition;
    definition.heading = heading;
    definition.headingLeft = 0;
    definition.headingWidth = BandWidth;
    ReportLayout layout = titledPage(definition);
    // Each box grows on the side where its alignment leaves room: the heading takes the full
    // width, the date reaches back to the left edge, and the others extend to the right edge. The
    // texts' anchor points stay put, apart from the heading's, which moves to the middle of the
    // band.
    for (ReportElement &element : layout.titleBand.elements) {
        if (element.alignment & Qt::AlignHCenter)
            element.rect = QRectF(0, element.rect.top(), BandWidth, element.rect.height());
        else if (element.alignment & Qt::AlignRight)
            element.rect.setLeft(0);
        else
            element.rect.setRight(BandWidth);
        // The date must be put into the text before the kind is overwritten below, since the kind
        // is what tells this element from the others.
        if (element.kind == ReportElement::Kind::SystemDate)
            element.text = element.fixedText(FieldFormat::dateText(today));
        element.kind = ReportElement::Kind::Label;
        element.autoWidth = false;
    }
    // The heading's box ends at 25.40 + 11.11 = 36.51, so the subtitle at 37.04 clears it and ends
    // at 41.80, within the title band's 45.24.
    layout.titleBand.elements << boxText(QRectF(0, 37.04, BandWidth, TextHeight), subtitle,
                                         arial(10), Qt::AlignHCenter);
    layout.headerAboveSummaryAlone = false;
    return layout;
}

ReportElement ListingLayout::boxText(const QRectF &rect, const QString &text, const QFont &font,
                                     Qt::Alignment alignment)
{
    return label(rect, false, text, font, alignment);
}

ReportElement ListingLayout::fieldText(ReportElement::Kind kind, const QRectF &rect,
                                       const QString &name, const QFont &font,
                                       Qt::Alignment alignment)
{
    // A width of exactly 0 asks for a text as wide as it needs; any other width makes the box the
    // limit.
    ReportElement element = ::text(kind, rect, rect.width() == 0, QString(), font, alignment);
    element.field = name;
    return element;
}

ReportElement ListingLayout::line(double left, double top, double width)
{
    ReportElement element;
    element.kind = ReportElement::Kind::Line;
    element.rect = QRectF(left, top, width, 0);
    return element;
}

ReportElement ListingLayout::footer(const QPointF &at)
{
    // The box is always a full band wide, so a left of 2.12 shifts the centre of the text by 2.12
    // to the right.
    return label(QRectF(at, QSizeF(BandWidth, TextHeight)), false, footerText(), arial(8),
                 Qt::AlignHCenter);
}

ReportBand ListingLayout::columnHeader(const QList<PrintoutColumn> &columns, const QFont &font)
{
    ReportBand band;
    band.height = HeaderHeight;
    for (const PrintoutColumn &column : columns) {
        // The underline lies at 4.76, directly below the text, which leaves 1.59 of the 6.35 band
        // free before the first row.
        band.elements << boxText(QRectF(column.left, 0, column.width, TextHeight), column.header,
                                 font, column.alignment)
                      << line(column.left, TextHeight, column.width);
    }
    return band;
}
