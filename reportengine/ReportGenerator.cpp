#include "ReportGenerator.h"

#include "FieldFormat.h"
#include "TableCursor.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>

namespace {

constexpr double MillimetresPerInch = 25.4;
// Text is measured at a printer's resolution, where font hinting no longer changes widths.
constexpr int MeasuringDpi = 1200;
// Room left for rounding when deciding whether a band still fits on a page.
constexpr double FitTolerance = 1e-6;

const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(MeasuringDpi / MillimetresPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

class PageBuilder
{
public:
    PageBuilder(const ReportLayout &layout, TableCursor *cursor)
        : m_layout(layout), m_cursor(cursor),
          m_pageHeight(layout.page.paintRect(QPageLayout::Millimeter).height())
    {
        m_document.page = layout.page;
        m_date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        for (const ReportBand *band :
             {&layout.titleBand, &layout.columnHeader, &layout.detail, &layout.summary}) {
            for (const ReportElement &element : band->elements) {
                m_metrics.insert(&element, QFontMetricsF(element.font, &measuringDevice()));
                if (element.kind == ReportElement::Kind::Field ||
                    element.kind == ReportElement::Kind::Sum)
                    m_fields.insert(element.field, cursor->fieldIndex(element.field));
                if (element.kind == ReportElement::Kind::Sum)
                    m_sums.insert(element.field, 0.0);
            }
        }
    }

    void startFirstPage()
    {
        m_document.pages.append(ReportPage());
        place(m_layout.titleBand);
        place(m_layout.columnHeader);
        m_pageStart = m_top;
    }

    void addRecord()
    {
        for (auto sum = m_sums.begin(); sum != m_sums.end(); ++sum)
            *sum += m_cursor->asFloat(sum.key());
        placeOnPage(m_layout.detail);
    }

    ReportDocument finish()
    {
        placeOnPage(m_layout.summary);
        return std::move(m_document);
    }

private:
    void placeOnPage(const ReportBand &band)
    {
        if (m_top + band.height > m_pageHeight + FitTolerance && m_top > m_pageStart) {
            m_document.pages.append(ReportPage());
            m_top = 0;
            place(m_layout.columnHeader);
            m_pageStart = m_top;
        }
        place(band);
    }

    void place(const ReportBand &band)
    {
        QList<ReportItem> &items = m_document.pages.last().items;
        for (const ReportElement &element : band.elements) {
            ReportItem item;
            item.rect = element.rect.translated(0, m_top);
            item.font = element.font;
            item.alignment = element.alignment;
            if (element.kind == ReportElement::Kind::Line) {
                item.kind = ReportItem::Kind::Line;
                item.rect.setHeight(0);
                items.append(item);
                continue;
            }
            item.text = text(element);
            item.clip = !element.autoWidth;
            if (element.autoWidth)
                fitWidth(&item.rect, textWidth(element, item.text), element.alignment);
            items.append(item);
        }
        m_top += band.height;
    }

    QString text(const ReportElement &element) const
    {
        switch (element.kind) {
        case ReportElement::Kind::Label:
            return element.text;
        case ReportElement::Kind::SystemDate:
            return element.text + m_date;
        case ReportElement::Kind::Field:
        case ReportElement::Kind::Sum: {
            const int index = m_fields.value(element.field, -1);
            if (index < 0)
                return QString();
            const QVariant value = element.kind == ReportElement::Kind::Field
                                       ? m_cursor->value(index)
                                       : QVariant(m_sums.value(element.field));
            return FieldFormat::displayText(m_cursor->field(index), value);
        }
        case ReportElement::Kind::Line:
            break;
        }
        return QString();
    }

    double textWidth(const ReportElement &element, const QString &text) const
    {
        return m_metrics.constFind(&element)->horizontalAdvance(text) * MillimetresPerInch /
               MeasuringDpi;
    }

    static void fitWidth(QRectF *rect, double width, Qt::Alignment alignment)
    {
        if (alignment & Qt::AlignRight)
            rect->setLeft(rect->right() - width);
        else if (alignment & Qt::AlignHCenter)
            rect->setLeft(rect->center().x() - width / 2);
        rect->setWidth(width);
    }

    const ReportLayout &m_layout;
    TableCursor *m_cursor;
    const double m_pageHeight;
    QString m_date;
    QHash<const ReportElement *, QFontMetricsF> m_metrics;
    QHash<QString, int> m_fields;
    QHash<QString, double> m_sums;
    ReportDocument m_document;
    double m_top = 0;
    double m_pageStart = 0;
};

} // namespace

std::optional<ReportDocument> ReportGenerator::generate(const ReportLayout &layout,
                                                        TableCursor *cursor)
{
    if (!cursor->first())
        return std::nullopt;
    PageBuilder builder(layout, cursor);
    builder.startFirstPage();
    while (!cursor->eof()) {
        builder.addRecord();
        if (!cursor->next())
            return std::nullopt;
    }
    return builder.finish();
}
