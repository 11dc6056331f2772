#include "checkprint/CheckPage.h"

#include "format/FieldFormat.h"
#include "reportengine/MeasuringDevice.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>

namespace {

// Room kept at the end of a words line for the "*" run and for rounding between devices.
constexpr double LineReserve = 1.0; // millimetres

const QString FillText = QStringLiteral("*");
constexpr double FontStep = 0.5; // points

const QString WordsTooLong =
    QStringLiteral("O valor por extenso não cabe nas duas linhas do cheque.");

QFont checkFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont fieldFont(CheckLayout::FieldId id, double points)
{
    return checkFont(points, id == CheckLayout::Amount);
}

QFontMetricsF measuring(const QFont &font)
{
    return QFontMetricsF(font, MeasuringDevice::device());
}

double textWidth(const QString &text, const QFont &font)
{
    return MeasuringDevice::millimetres(measuring(font).horizontalAdvance(text));
}

double lineHeight(const QFont &font)
{
    return MeasuringDevice::millimetres(measuring(font).height());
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

// How one field's text goes on the check.
struct Placement
{
    QString text;
    double fontSize = 0;
    bool filled = false; // followed by a run of "*" up to the box's end
    bool fits = true;
};

// The largest size from points down to the smallest font at which text is at most room wide;
// with fits false the smallest, when even that is too wide.
Placement sized(CheckLayout::FieldId id, const QString &text, double points, double room)
{
    Placement placement{text, points};
    while (textWidth(text, fieldFont(id, placement.fontSize)) > room) {
        if (placement.fontSize - FontStep < CheckPage::SmallestFont) {
            placement.fits = false;
            break;
        }
        placement.fontSize -= FontStep;
    }
    return placement;
}

// The text is broken over the two words lines at the given sizes.
CheckPage::Words wordsAt(const QString &text, const CheckLayout &layout, double firstSize,
                         double secondSize)
{
    CheckPage::Words words;
    words.firstSize = firstSize;
    words.secondSize = secondSize;
    const QFont firstFont = fieldFont(CheckLayout::WordsFirst, firstSize);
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
    words.fits =
        textWidth(words.second, fieldFont(CheckLayout::WordsSecond, secondSize)) <= secondRoom;
    return words;
}

// Every field's text, each at the size at which it fits its box.
std::array<Placement, CheckLayout::FieldCount> placements(const CheckData &check,
                                                          const CheckLayout &layout)
{
    std::array<Placement, CheckLayout::FieldCount> placed;
    const auto single = [&](CheckLayout::FieldId id, const QString &text, bool filled = false) {
        const CheckLayout::Field &field = layout.fields[id];
        placed[id] = sized(id, text, field.fontSize, field.width - (filled ? LineReserve : 0));
        placed[id].filled = filled;
    };
    if (check.hasAmount)
        single(CheckLayout::Amount,
               QStringLiteral("#%1#").arg(FieldFormat::amountText(check.amount)));
    if (!check.words.isEmpty()) {
        const CheckPage::Words words = CheckPage::words(check, layout);
        placed[CheckLayout::WordsFirst] = {words.first, words.firstSize, true, words.fits};
        placed[CheckLayout::WordsSecond] = {words.second, words.secondSize, true, words.fits};
    }
    if (!check.payee.isEmpty())
        single(CheckLayout::Payee, check.payee, true);
    single(CheckLayout::City, check.city);
    single(CheckLayout::Day, check.day);
    single(CheckLayout::Month, check.month);
    single(CheckLayout::Year, check.year);
    if (check.goodFor.isValid())
        single(CheckLayout::GoodFor,
               QStringLiteral("Bom para ") + FieldFormat::dateText(check.goodFor));
    return placed;
}

QPointF originOf(const CheckLayout &layout)
{
    return layout.offset +
           (layout.sheet == CheckLayout::Sheet::A4 ? layout.sheetPosition : QPointF());
}

// Builds one page whose items are placed from the check's top left corner on the paper.
class PageBuilder
{
public:
    explicit PageBuilder(const CheckLayout &layout) : m_layout(layout), m_origin(originOf(layout))
    {
        m_document.page = pageOf(layout);
        m_document.pages.append(ReportPage());
    }

    QRectF fieldBox(CheckLayout::FieldId id) const
    {
        const CheckLayout::Field &field = m_layout.fields[id];
        return QRectF(field.left, field.top, field.width,
                      lineHeight(fieldFont(id, field.fontSize)));
    }

    void text(const QRectF &box, const QString &text, const QFont &font,
              const QString &fill = QString(), Qt::Alignment alignment = Qt::AlignLeft,
              bool cut = false)
    {
        ReportItem item;
        item.rect = box.translated(m_origin);
        item.text = text;
        item.font = font;
        item.fill = fill;
        item.alignment = alignment;
        // A text aligned other than left is laid out in its box, and so cut at it.
        item.clip = cut || alignment != Qt::AlignLeft;
        m_document.pages.first().items.append(item);
    }

    // A text that does not fit its box is cut at it, without fill.
    void field(CheckLayout::FieldId id, const Placement &placement)
    {
        if (!placement.text.isEmpty() || placement.filled)
            text(fieldBox(id), placement.text, fieldFont(id, placement.fontSize),
                 placement.fits && placement.filled ? FillText : QString(), Qt::AlignLeft,
                 !placement.fits);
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
    if (check.words.isEmpty())
        return Words();
    const QString text = QLatin1Char('(') + check.words + QLatin1Char(')');
    // Both lines step down together, each no smaller than the smallest font (or its own size,
    // when the layout asks for less).
    double first = layout.fields[CheckLayout::WordsFirst].fontSize;
    double second = layout.fields[CheckLayout::WordsSecond].fontSize;
    for (;;) {
        const Words words = wordsAt(text, layout, first, second);
        const double nextFirst = std::max(first - FontStep, std::min(first, SmallestFont));
        const double nextSecond = std::max(second - FontStep, std::min(second, SmallestFont));
        if (words.fits || (nextFirst == first && nextSecond == second))
            return words;
        first = nextFirst;
        second = nextSecond;
    }
}

QStringList CheckPage::problems(const CheckData &check, const CheckLayout &layout)
{
    QStringList problems;
    const QRectF paper = pageOf(layout).fullRect(QPageLayout::Millimeter);
    const QPointF origin = originOf(layout);
    const auto placed = placements(check, layout);
    for (int id = 0; id < CheckLayout::FieldCount; ++id) {
        const auto field = CheckLayout::FieldId(id);
        const Placement &placement = placed[id];
        if (placement.text.isEmpty() && !placement.filled)
            continue;
        const QString name = CheckLayout::fieldName(field);
        if (!placement.fits) {
            if (field == CheckLayout::WordsSecond)
                continue; // both words lines are told as one
            problems << (field == CheckLayout::WordsFirst
                             ? WordsTooLong
                             : QStringLiteral("O texto de \"%1\" não cabe na largura do campo "
                                              "nem com fonte de %2 pt.")
                                   .arg(name, QLocale().toString(SmallestFont)));
            continue;
        }
        // What is printed: the whole box for a text followed by its fill, else the text itself.
        const CheckLayout::Field &box = layout.fields[id];
        const QFont font = fieldFont(field, placement.fontSize);
        const QRectF printed(box.left, box.top,
                             placement.filled ? box.width : textWidth(placement.text, font),
                             lineHeight(font));
        if (!paper.contains(printed.translated(origin)))
            problems << QStringLiteral("O campo \"%1\" passa da borda do papel.").arg(name);
    }
    return problems;
}

ReportDocument CheckPage::filled(const CheckData &check, const CheckLayout &layout)
{
    PageBuilder page(layout);
    const auto placed = placements(check, layout);
    for (int id = 0; id < CheckLayout::FieldCount; ++id)
        page.field(CheckLayout::FieldId(id), placed[id]);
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
        // The field's name stands just above its box, so that no text printed in the box, however
        // long, runs under it.
        const qreal labelHeight = 2.3;
        const QRectF label(box.left() + 0.3, qMax(0.0, box.top() - labelHeight), box.width() - 0.6,
                           labelHeight);
        page.text(label, CheckLayout::fieldName(field), small, QString(), Qt::AlignRight);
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
