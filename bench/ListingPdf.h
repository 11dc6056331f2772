/*
 * Builds a PDF of the listing in a local QBuffer by either of two independent routes, so their
 * costs can be set side by side. One route passes a report's layout and rows through a generator,
 * which yields pages, and a painter, which draws them. The other runs its own query and does the
 * measuring, page breaks and total inline. The routes share no state, both drop the bytes on
 * return, and both abort through qFatal when the buffer stays empty.
 */
#pragma once

#include "core/Product.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportPainter.h"
#include "reports/ListingLayout.h"
#include "reports/UnitRltChEmitido.h"

#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <numeric>

// The issued-check listing painted into a PDF, by our report and by hand, for the listing
// benchmarks.

// Our report (cursor, field formats, page generator, painter) into a PDF in memory.
inline void reportToPdf(TRltChEmitido &report)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ReportGenerator generator(report.layout(), report.rows());
    // The generator is started before its page count is read, since the list of pages to paint is
    // sized from that count; three pages give 0, 1, 2.
    generator.start();
    QPdfWriter writer(&pdf);
    writer.setPageLayout(report.layout().page);
    QList<int> pages(generator.pageCount());
    std::iota(pages.begin(), pages.end(), 0);
    ReportPainter::paint(generator, pages, &writer);
    if (pdf.size() == 0)
        qFatal("nothing painted");
}

// The same listing written by hand: one query, QLocale for the texts, fixed places in
// millimetres, each text measured to keep it in its column, and QPainter drawing at the
// baselines, pages broken after the same rows; the rows from one query on db, the page as layout.
inline void directListingPdf(const QSqlDatabase &db, const QPageLayout &layout)
{
    // Takes the application's default locale, so dates and currency follow whatever the caller set
    // with QLocale::setDefault.
    const QLocale locale;
    const auto font = [](const QString &family, double points, bool bold, bool italic) {
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    };
    const QFont plain = font("Arial", 11, false, false);
    const QFont bold = font("Arial", 11, true, false);
    const QFont small = font("Arial", 8, false, false);
    const QFont heading = font("Times New Roman", 26, false, true);
    const QFont title = font("Arial", 11, true, true);
    // Left edges in millimetres. columns, headers, widths, the SELECT list and texts are matched
    // by index, so a column added or moved must change in all five, and in the loops up to 7.
    const double columns[] = {0.00, 13.76, 75.67, 101.07, 126.47, 148.43, 170.66};
    const char *headers[] = {"Código", "Banco", "Agência", "Conta", "Emissão", "Bom Para", "Valor"};
    const double widths[] = {12.96, 60.85, 24.61, 24.61, 21.17, 21.43, 24.87};
    // Fixed rather than read from layout: 259.4 mm. Rows are 6.35 mm high, so the first page,
    // starting at 51.59, holds 32 and each later one, starting at 6.35, holds 39.
    const double pageHeight = 279.4 - 20;
    {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        // Device units per millimetre; places are multiplied by it, while font sizes stay in
        // points.
        const double mm = writer.resolution() / 25.4;
        const QFontMetricsF metrics(plain, &writer);
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        // drawText takes a baseline, so the font's ascent on this writer is added to the top edge.
        const auto text = [&](double x, double top, const QFont &f, const QString &s) {
            painter.setFont(f);
            painter.drawText(QPointF(x * mm, top * mm + QFontMetricsF(f, &writer).ascent()), s);
        };
        const auto header = [&](double top) {
            for (int c = 0; c < 7; ++c) {
                text(c == 6 ? 170.92 : columns[c], top, plain, headers[c]);
                painter.drawLine(QPointF(columns[c] * mm, (top + 4.76) * mm),
                                 QPointF((columns[c] + widths[c]) * mm, (top + 4.76) * mm));
            }
        };
        text(0, 0, title, Product::title());
        text(166.16, 0, plain,
             "Data: " + locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        text(0, 6.35, plain, "Empresa:");
        text(0, 10.85, plain, "Fone:");
        text(42.86, 25.40, heading, "Relação de Cheque Emitido");
        header(45.24);
        double top = 45.24 + 6.35;
        qint64 cents = 0;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec("SELECT \"Codigo\", \"Banco\", \"Agencia\", \"Conta\", \"Emissao\", "
                   "\"BomPara\", \"Valor\" FROM \"TblChEmitido\" ORDER BY _ordem, _id");
        while (query.next()) {
            // Tested before the row is drawn, so a full page is followed by a new one only if
            // another row exists.
            if (top + 6.35 > pageHeight) {
                writer.newPage();
                header(0);
                top = 6.35;
            }
            const double valor = query.value(6).toDouble();
            // Summed as whole cents so that binary fractions don't pile up: 0.10 and 0.20 add 10
            // and 20, giving exactly 30.
            cents += qRound64(valor * 100);
            const QString texts[] = {
                query.value(0).toString(),
                query.value(1).toString(),
                query.value(2).toString(),
                query.value(3).toString(),
                locale.toString(QDate::fromString(query.value(4).toString(), Qt::ISODate),
                                QLocale::ShortFormat),
                locale.toString(QDate::fromString(query.value(5).toString(), Qt::ISODate),
                                QLocale::ShortFormat),
                locale.toCurrencyString(valor)};
            // Each text is cut where the next column begins, as the listing does.
            for (int c = 0; c < 7; ++c) {
                // The last column has no neighbour and ends at 195.79, which leaves it 25.13 mm.
                const double room = ((c < 6 ? columns[c + 1] : 195.79) - columns[c]) * mm;
                QString shown = texts[c];
                while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room)
                    shown.chop(1);
                text(columns[c], top + 0.79, plain, shown);
            }
            top += 6.35;
        }
        // The closing block needs 21.17 mm: the footer starts 14.82 below the rule and gets 6.35.
        // With 30 to 32 rows on the first page, the total therefore moves to a second page that
        // has headings but no rows.
        if (top + 21.17 > pageHeight) {
            writer.newPage();
            header(0);
            top = 6.35;
        }
        painter.drawLine(QPointF(0, top * mm), QPointF(195.79 * mm, top * mm));
        text(159.28, top + 2.12, bold, "Total:");
        text(170.66, top + 2.12, bold, locale.toCurrencyString(cents / 100.0));
        const QString footer = ListingLayout::footerText();
        // The measured width is in device units, hence the division by mm before centring; a 60 mm
        // footer starts at about 70.
        text(2.12 + (195.79 - QFontMetricsF(small, &writer).horizontalAdvance(footer) / mm) / 2,
             top + 14.82, small, footer);
        // Ending the painter finishes the document, so the size is checked on the complete output.
        painter.end();
        if (pdf.size() == 0)
            qFatal("nothing painted");
    }
}
