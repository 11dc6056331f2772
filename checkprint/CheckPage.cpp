#include "checkprint/CheckPage.h"

#include "format/FieldFormat.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>

namespace {

constexpr double MillimetresPerInch = 25.4;
// Texts are measured at a printer's resolution, where font sizes scale without rounding.
constexpr int MeasuringDpi = 1200;
// Room kept at the end of a words line for the "*" run and for rounding between devices.
constexpr double LineReserve = 1.0; // millimetres

const QString FillText = QStringLiteral("*");

QFont checkFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont fieldFont(const CheckLayout &layout, CheckLayout::FieldId id)
{
    return checkFont(layout.fields[id].fontSize, id == CheckLayout::Amount);
}

QFontMetricsF measuring(const QFont &font)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(MeasuringDpi / MillimetresPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

double textWidth(const QString &text, const QFont &font)
{
    return measuring(font).horizontalAdvance(text) * MillimetresPerInch / MeasuringDpi;
}

double lineHeight(const QFont &font)
{
    return measuring(font).height() * MillimetresPerInch / MeasuringDpi;
}

QPageLayout pageOf(const CheckLayout &layout)
{
    const QPageSize size =
        layout.sheet == CheckLayout::Sheet::A4
            ? QPageSize(QPageSize::A4)
            : QPageSize(QSizeF(CheckPage::Width, CheckPage::Height), QPageSize::Millimeter,
                        QStringLiteral("Cheque"), QPageSize::ExactMatch);
    QPageLayout page(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    page.setMode(QPageLayout::FullPageMode);
    return page;
}

// Builds one page whose items are placed from the check's top left corner on the paper.
class PageBuilder
{
public:
    explicit PageBuilder(const CheckLayout &layout)
        : m_layout(layout),
          m_origin(layout.offset +
                   (layout.sheet == CheckLayout::Sheet::A4 ? layout.sheetPosition : QPointF()))
    {
        m_document.page = pageOf(layout);
        m_document.pages.append(ReportPage());
    }

    QRectF fieldBox(CheckLayout::FieldId id) const
    {
        const CheckLayout::Field &field = m_layout.fields[id];
        return QRectF(field.left, field.top, field.width, lineHeight(fieldFont(m_layout, id)));
    }

    void text(const QRectF &box, const QString &text, const QFont &font,
              const QString &fill = QString(), Qt::Alignment alignment = Qt::AlignLeft)
    {
        ReportItem item;
        item.rect = box.translated(m_origin);
        item.text = text;
        item.font = font;
        item.fill = fill;
        item.alignment = alignment;
        // A text aligned other than left is laid out in its box, and so cut at it.
        item.clip = alignment != Qt::AlignLeft;
        m_document.pages.first().items.append(item);
    }

    void field(CheckLayout::FieldId id, const QString &value, const QString &fill = QString())
    {
        if (!value.isEmpty() || !fill.isEmpty())
            text(fieldBox(id), value, fieldFont(m_layout, id), fill);
    }

    void frame(const QRectF &box)
    {
        ReportItem item;
        item.kind = ReportItem::Kind::Frame;
        item.rect = box.translated(m_origin);
        m_document.pages.first().items.append(item);
    }

    ReportDocument document() const { return m_document; }

private:
    const CheckLayout &m_layout;
    QPointF m_origin;
    ReportDocument m_document;
};

} // namespace

CheckPage::Words CheckPage::words(const CheckData &check, const CheckLayout &layout)
{
    Words words;
    if (check.words.isEmpty())
        return words;
    const QString text = QLatin1Char('(') + check.words + QLatin1Char(')');
    const QFont firstFont = fieldFont(layout, CheckLayout::WordsFirst);
    const double firstRoom = layout.fields[CheckLayout::WordsFirst].width - LineReserve;
    const double secondRoom = layout.fields[CheckLayout::WordsSecond].width - LineReserve;
    const auto fitsFirst = [&](const QString &part) {
        return textWidth(part, firstFont) <= firstRoom;
    };
    if (fitsFirst(text)) {
        words.first = text;
        return words;
    }
    // The longest beginning that ends before a space and fits the first line; the rest goes to
    // the second line, its spaces kept as stored.
    qsizetype split = 0;
    for (qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0;
         space = text.indexOf(QLatin1Char(' '), space + 1)) {
        if (!fitsFirst(text.left(space)))
            break;
        split = space;
    }
    words.first = text.left(split).trimmed();
    words.second = text.mid(split).trimmed();
    words.fits = textWidth(words.second, fieldFont(layout, CheckLayout::WordsSecond)) <= secondRoom;
    return words;
}

ReportDocument CheckPage::filled(const CheckData &check, const CheckLayout &layout)
{
    PageBuilder page(layout);
    if (check.hasAmount) {
        const QString hash = QStringLiteral("#");
        page.field(CheckLayout::Amount, hash + FieldFormat::amountText(check.amount) + hash);
    }
    if (!check.words.isEmpty()) {
        const Words lines = words(check, layout);
        page.field(CheckLayout::WordsFirst, lines.first, FillText);
        page.field(CheckLayout::WordsSecond, lines.second, FillText);
    }
    if (!check.payee.isEmpty())
        page.field(CheckLayout::Payee, check.payee, FillText);
    page.field(CheckLayout::City, check.city);
    page.field(CheckLayout::Day, check.day);
    page.field(CheckLayout::Month, check.month);
    page.field(CheckLayout::Year, check.year);
    if (check.goodFor.isValid())
        page.field(CheckLayout::GoodFor,
                   QStringLiteral("Bom para ") + FieldFormat::dateText(check.goodFor));
    return page.document();
}

ReportDocument CheckPage::test(const CheckLayout &layout)
{
    PageBuilder page(layout);
    page.frame(QRectF(0, 0, Width, Height));
    page.frame(QRectF(0, Height - StripHeight, Width, StripHeight));
    const QFont small = checkFont(6);
    page.text(QRectF(2, Height - StripHeight + 2, 60, 3), QStringLiteral("Faixa magnética"), small);
    for (int id = 0; id < CheckLayout::FieldCount; ++id) {
        const auto field = CheckLayout::FieldId(id);
        const QRectF box = page.fieldBox(field);
        page.frame(box);
        page.text(box.adjusted(0.3, 0.2, -0.3, 0), CheckLayout::fieldName(field), small, QString(),
                  Qt::AlignRight);
    }
    // Ticks every millimetre, longer every 5 and 10, numbered every 10.
    const QFont tiny = checkFont(5);
    const auto tick = [](int mm) { return mm % 10 == 0 ? 3.0 : mm % 5 == 0 ? 2.0 : 1.0; };
    for (int x = 1; x < Width; ++x) {
        page.frame(QRectF(x, 0, 0, tick(x)));
        if (x % 10 == 0)
            page.text(QRectF(x + 0.3, 2.2, 6, 2), QString::number(x), tiny);
    }
    for (int y = 1; y < Height; ++y) {
        page.frame(QRectF(0, y, tick(y), 0));
        if (y % 10 == 0)
            page.text(QRectF(2.2, y + 0.3, 6, 2), QString::number(y), tiny);
    }
    return page.document();
}
