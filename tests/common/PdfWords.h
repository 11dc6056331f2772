#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportPainter.h"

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
    int page; // from 0
};

inline bool available(const QString &tool = QStringLiteral("pdftotext"))
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// What a tool such as pdftotext or pdfinfo writes on its standard output; empty when it fails
// or takes longer than half a minute.
inline QString toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QList<Word> read(const QString &pdf, QSizeF *pageSize = nullptr)
{
    const QString html = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const double mm = 25.4 / 72;
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    if (pageSize) {
        const QRegularExpressionMatch m = page.match(html);
        *pageSize = QSizeF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
    }
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int pageNumber = -1;
    for (const QRegularExpressionMatch &m : item.globalMatch(html)) {
        if (m.captured(0) == QLatin1String("<page ")) {
            ++pageNumber;
            continue;
        }
        words.append({m.captured(5),
                      QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                             QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)),
                      pageNumber});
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
