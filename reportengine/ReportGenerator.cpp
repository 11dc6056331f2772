#include "reportengine/ReportGenerator.h"

#include "reportengine/MeasuringDevice.h"
#include "reportengine/RowSource.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

// Room left for rounding when deciding whether a band still fits on a page.
constexpr double FitTolerance = 1e-6;
// Distinct texts remembered per element; past this the memory starts afresh, so that a listing
// of a million different amounts does not keep a million measurements, and what is remembered
// stays small enough to be found quickly.
constexpr qsizetype KnownLimit = 2048;

void fitWidth(QRectF *rect, double width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        rect->setLeft(rect->right() - width);
    else if (alignment & Qt::AlignHCenter)
        rect->setLeft(rect->center().x() - width / 2);
    rect->setWidth(width);
}

// The longest start of text no wider than width, never splitting a character in two.
QString cutToWidth(const QFontMetricsF &metrics, const QString &text, double width)
{
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (MeasuringDevice::millimetres(metrics.horizontalAdvance(text.left(middle))) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;
    return text.left(fits);
}

} // namespace

ReportGenerator::ReportGenerator(const ReportLayout &layout, RowSource *rows)
    : m_layout(layout), m_rows(rows),
      m_pageHeight(m_layout.page.paintRect(QPageLayout::Millimeter).height()),
      m_date(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))
{
    for (const ReportBand *band :
         {&m_layout.titleBand, &m_layout.columnHeader, &m_layout.detail, &m_layout.heading,
          &m_layout.subtotal, &m_layout.total, &m_layout.summary}) {
        for (const ReportElement &element : band->elements) {
            if (element.kind == ReportElement::Kind::Line)
                continue;
            m_placingOf.insert(&element, m_placings.size());
            m_placings.append({&element,
                               QFontMetricsF(element.font, MeasuringDevice::device()),
                               GlyphCache(element.font),
                               {}});
            if (element.kind == ReportElement::Kind::Field ||
                element.kind == ReportElement::Kind::Sum)
                m_fields.insert(element.field, rows->fieldIndex(element.field));
            if (element.kind == ReportElement::Kind::Sum)
                m_sums.insert(element.field, 0);
        }
    }
}

std::optional<ReportDocument> ReportGenerator::generate(const ReportLayout &layout, RowSource *rows)
{
    ReportGenerator generator(layout, rows);
    if (!generator.start())
        return std::nullopt;
    ReportDocument document;
    document.page = layout.page;
    for (int page = 0; page < generator.pageCount(); ++page)
        document.pages.append(generator.page(page));
    return document;
}

bool ReportGenerator::start()
{
    if (!m_rows->start())
        return false;
    m_recordCount = m_rows->rowCount();
    m_counted = m_sums.isEmpty() ? m_recordCount : 0;
    for (qint64 &sum : m_sums)
        sum = 0;

    // The bands keep their heights, so where each page begins follows from the rows' kinds.
    m_pageStarts = {0};
    const auto fits = [this](double top, double pageStart, double height) {
        return top + height <= m_pageHeight + FitTolerance || top <= pageStart;
    };
    double top = m_layout.titleBand.height + m_layout.columnHeader.height;
    double pageStart = top;
    for (int record = 0; record < m_recordCount; ++record) {
        const double height = bandOf(record).height;
        double room = height;
        if (record + 1 < m_recordCount && m_rows->kind(record) == RowKind::Heading)
            room += bandOf(record + 1).height;
        if (!fits(top, pageStart, room)) {
            m_pageStarts.append(record);
            top = pageStart = m_layout.columnHeader.height;
        }
        top += height;
    }
    if (!fits(top, pageStart, m_layout.summary.height))
        m_pageStarts.append(m_recordCount);
    return true;
}

void ReportGenerator::count(int records)
{
    const int end = int(qMin<qint64>(qint64(m_counted) + records, m_recordCount));
    for (; m_counted < end; ++m_counted)
        addToSums(m_counted);
}

void ReportGenerator::addToSums(int row)
{
    if (m_rows->kind(row) != RowKind::Detail)
        return;
    for (auto sum = m_sums.begin(); sum != m_sums.end(); ++sum)
        *sum += m_rows->cents(row, m_fields.value(sum.key()));
}

ReportPage ReportGenerator::page(int index)
{
    const int first = m_pageStarts.at(index);
    const bool last = index == pageCount() - 1;
    const int end = last ? m_recordCount : m_pageStarts.at(index + 1);
    // Pages laid out in order count their records as they go, so printing every page reads
    // each record once; a summary asked for out of order counts what is left first.
    const bool counting = first == m_counted;
    if (last && !counting)
        count(m_recordCount);

    ReportPage page;
    double top = 0;
    if (index == 0) {
        place(m_layout.titleBand, top, &page.items);
        top += m_layout.titleBand.height;
    }
    if (index == 0 || first < m_recordCount || m_layout.headerAboveSummaryAlone) {
        place(m_layout.columnHeader, top, &page.items);
        top += m_layout.columnHeader.height;
    }
    for (m_row = first; m_row < end; ++m_row) {
        const ReportBand &band = bandOf(m_row);
        place(band, top, &page.items);
        top += band.height;
        if (counting)
            addToSums(m_row);
    }
    if (counting)
        m_counted = std::max(m_counted, end);
    if (last)
        place(m_layout.summary, top, &page.items);
    return page;
}

const ReportBand &ReportGenerator::bandOf(int row) const
{
    switch (m_rows->kind(row)) {
    case RowKind::Heading:
        return m_layout.heading;
    case RowKind::Subtotal:
        return m_layout.subtotal;
    case RowKind::Total:
        return m_layout.total;
    case RowKind::Detail:
        break;
    }
    return m_layout.detail;
}

void ReportGenerator::place(const ReportBand &band, double top, QList<ReportItem> *items)
{
    const qsizetype first = items->size();
    QList<double> movedLeft(band.elements.size(), 0.0);
    for (qsizetype i = 0; i < band.elements.size(); ++i) {
        const ReportElement &element = band.elements.at(i);
        ReportItem item;
        item.rect = element.rect.translated(0, top);
        item.font = element.font;
        item.alignment = element.alignment;
        if (element.kind == ReportElement::Kind::Line) {
            item.kind = ReportItem::Kind::Line;
            item.rect.setHeight(0);
            items->append(std::move(item));
            continue;
        }
        item.text = text(element);
        item.clip = !element.autoWidth;
        if (element.autoWidth) {
            const Measured &measured = measure(m_placings[m_placingOf.value(&element)], item.text);
            item.text = measured.shown;
            if (m_shaping)
                item.glyphs = measured.glyphs;
            fitWidth(&item.rect, measured.width, element.alignment);
            item.clip = measured.cut;
            if (element.moveLeft && element.rightLimit > 0 &&
                item.rect.right() > element.rightLimit) {
                movedLeft[i] = item.rect.right() - element.rightLimit;
                item.rect.translate(-movedLeft[i], 0);
            }
        }
        items->append(std::move(item));
    }
    for (qsizetype i = 0; i < band.elements.size(); ++i) {
        const int leader = band.elements.at(i).movesWith;
        if (leader >= 0 && leader < movedLeft.size())
            (*items)[first + i].rect.translate(-movedLeft.at(leader), 0);
    }
    // A text that had to stay inside the place of a text now moved left is cut where that one
    // begins, so the two never overlap. It ends in an ellipsis: a date or a number cut short
    // there would read as another one.
    for (qsizetype moved = 0; moved < band.elements.size(); ++moved) {
        if (movedLeft.at(moved) <= 0)
            continue;
        const double place = band.elements.at(moved).rect.left();
        const double movedTo = items->at(first + moved).rect.left();
        for (qsizetype i = 0; i < band.elements.size(); ++i) {
            const ReportElement &element = band.elements.at(i);
            ReportItem &item = (*items)[first + i];
            if (!element.autoWidth || element.moveLeft || element.rightLimit != place ||
                item.rect.right() <= movedTo)
                continue;
            const double room = std::max(0.0, movedTo - item.rect.left());
            item.text = m_placings[m_placingOf.value(&element)].metrics.elidedText(
                item.text, Qt::ElideRight, MeasuringDevice::dots(room));
            item.rect.setWidth(room);
            item.clip = true;
            item.glyphs.clear();
        }
    }
    // A field whose text is empty prints nothing.
    for (qsizetype i = band.elements.size() - 1; i >= 0; --i) {
        if (band.elements.at(i).kind == ReportElement::Kind::Field &&
            items->at(first + i).text.isEmpty())
            items->removeAt(first + i);
    }
}

QString ReportGenerator::text(const ReportElement &element) const
{
    switch (element.kind) {
    case ReportElement::Kind::Label:
    case ReportElement::Kind::SystemDate:
        return element.fixedText(m_date);
    case ReportElement::Kind::Field:
    case ReportElement::Kind::Sum: {
        const int index = m_fields.value(element.field, -1);
        if (index < 0)
            return QString();
        return element.kind == ReportElement::Kind::Field
                   ? m_rows->text(m_row, index)
                   : m_rows->sumText(index, m_sums.value(element.field));
    }
    case ReportElement::Kind::Line:
        break;
    }
    return QString();
}

const ReportGenerator::Measured &ReportGenerator::measure(Placing &placing, const QString &text)
{
    const auto known = placing.remembering ? placing.known.find(text) : placing.known.end();
    if (known != placing.known.end()) {
        ++placing.found;
        // A text met again is shaped once, and the painter draws its glyphs from then on.
        if (m_shaping && !known->cut && known->glyphs.isEmpty())
            known->glyphs = placing.glyphs.glyphs(known->shown);
        return *known;
    }
    if (placing.known.size() >= KnownLimit) {
        placing.remembering = placing.found >= placing.known.size();
        placing.found = 0;
        placing.known.clear();
    }

    const ReportElement &element = *placing.element;
    Measured measured;
    measured.width = MeasuringDevice::millimetres(placing.glyphs.advance(text));
    measured.shown = text;
    // A text met once, such as a record's number, is shaped only where that costs nothing more
    // than measuring it; otherwise the painter shapes it as it draws it.
    if (m_shaping)
        measured.glyphs = placing.glyphs.quickGlyphs(text);
    const double room = element.rightLimit - element.rect.left();
    if (element.rightLimit > 0 && !element.moveLeft && measured.width > room) {
        measured.shown = cutToWidth(placing.metrics, text, room);
        measured.width = room;
        measured.cut = true;
        measured.glyphs.clear();
    }
    if (!placing.remembering)
        return placing.unremembered = measured;
    return *placing.known.insert(text, measured);
}
