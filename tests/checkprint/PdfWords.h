/*
 * Turns a report document, or a PDF already written, into words with their places, so that tests
 * can check what is really on the paper. of() paints into a temporary PDF and passes it to read(),
 * which runs pdftotext and takes the boxes from its output. A failed painting, a failed program
 * and a page without words all give an empty list, so call available() first.
 */
#pragma once

#include "ReportDocument.h"
#include "ReportPainter.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The words of a PDF as pdftotext finds them, with their boxes in millimetres from the paper's top
// left corner.
namespace PdfWords {

struct Word
{
    QString text;
    QRectF box;
};

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Words come in pdftotext's order with no page number; pageSize is left untouched when the program
// fails.
inline QList<Word> read(const QString &pdf, QSizeF *pageSize = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // PDF points are 1/72 inch: 595.28 points make 210 mm.
    const double mm = 25.4 / 72;
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    // Takes the first page's size; without a match it becomes 0 by 0.
    if (pageSize) {
        const QRegularExpressionMatch m = page.match(html);
        *pageSize = QSizeF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
    }
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        words.append(
            {m.captured(5),
             QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                    QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
    }
    return words;
}

// Paints the document into a PDF at the given resolution and reads its words back.
inline QList<Word> of(const ReportDocument &document, int resolution = 1200,
                      QSizeF *pageSize = nullptr)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
    {
        // The writer must be gone before read(), since the PDF is completed when it is destroyed.
        QPdfWriter writer(pdf);
        writer.setResolution(resolution);
        if (!ReportPainter::paint(document, &writer))
            return {};
    }
    return read(pdf, pageSize);
}

inline QString joined(const QList<Word> &words)
{
    QStringList texts;
    for (const Word &word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

} // namespace PdfWords
