#pragma once

#include "reportengine/GlyphCache.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportLayout.h"
#include "reportengine/ReportPages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class RowSource;

// Lays a report's bands onto pages from its rows, one page at a time, each row in the band of its
// kind. A band that does not fit below what is already on a page starts the next page, which
// begins with the column header band; a heading that would leave no room for the row after it
// starts the next page too. A field whose text is empty prints nothing. The sums of the summary
// add up the detail rows.
//
// start() finds where every page begins. Any page is then laid out on request from its first
// record, and nothing grows with the number of records but one number per page. The totals of
// the summary come from reading every record once: count() does it in steps, so that a caller
// can show progress, and pages laid out in order from the first do it as they go.
class ReportGenerator : public ReportPages
{
public:
    ReportGenerator(const ReportLayout &layout, RowSource *rows);
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    // Every page at once, from the first row. Nothing when the rows could not be read.
    static std::optional<ReportDocument> generate(const ReportLayout &layout, RowSource *rows);

    const ReportLayout &layout() const { return m_layout; }
    // Gets the rows ready from the first and finds where each page begins. False when the rows
    // could not be read.
    bool start();
    QString title() const override { return m_layout.title; }
    QPageLayout pageLayout() const override { return m_layout.page; }
    // Reads up to records more rows for the totals.
    void count(int records) override;
    // True once every record counts in the totals.
    bool isCounted() const override { return m_counted >= m_recordCount; }
    int countedRecords() const override { return m_counted; }
    int recordCount() const override { return m_recordCount; }
    int pageCount() const override { return int(m_pageStarts.size()); }
    ReportPage page(int index) override;
    void shapeTexts(bool shape) override { m_shaping = shape; }

private:
    struct Measured
    {
        double width = 0;
        QString shown;
        bool cut = false;
        // The text shaped, for a text not cut, once it was met again while shaping.
        QList<QGlyphRun> glyphs;
    };
    struct Placing
    {
        const ReportElement *element;
        QFontMetricsF metrics;
        GlyphCache glyphs;
        // What each distinct text measured and how it is shown, kept for the next time.
        QHash<QString, Measured> known;
        // How often a text was found there; an element whose memory fills up with texts met
        // fewer times again than there are texts, such as a record's number, stops remembering
        // and measures each text afresh into unremembered.
        qsizetype found = 0;
        bool remembering = true;
        Measured unremembered;
    };

    const ReportBand &bandOf(int row) const;
    void place(const ReportBand &band, double top, QList<ReportItem> *items);
    void addToSums(int row);
    QString text(const ReportElement &element) const;
    const Measured &measure(Placing &placing, const QString &text);

    const ReportLayout m_layout;
    RowSource *const m_rows;
    double m_pageHeight = 0;
    QString m_date;
    QList<Placing> m_placings;
    QHash<const ReportElement *, qsizetype> m_placingOf;
    QHash<QString, int> m_fields;
    // The sums so far, in whole cents of each amount as shown, so they never drift.
    QHash<QString, qint64> m_sums;
    // First record of each page.
    QList<int> m_pageStarts;
    int m_recordCount = 0;
    int m_counted = 0;
    // The record whose detail band is being placed.
    int m_row = -1;
    bool m_shaping = false;
};
