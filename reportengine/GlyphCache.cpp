/*
 * Builds a text's width and glyphs from results kept per character, and falls back to shaping the
 * whole text. fromCharacters() walks the text, asking glyph() about each character and
 * shapesAlone() about each neighbouring pair, and gives up at the first that fails. Both remember
 * their answers and compare against m_run and m_baseline, which the first character shaped to a
 * single glyph at x 0 sets.
 */
#include "reportengine/GlyphCache.h"

#include "reportengine/MeasuringDevice.h"

#include <QTextLayout>

GlyphCache::GlyphCache(const QFont &font)
    : m_font(font), m_metrics(font, MeasuringDevice::device()), m_glyphs(TableSize)
{
}

QList<QGlyphRun> GlyphCache::shaped(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font, MeasuringDevice::device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.glyphRuns();
}

// The character must be below TableSize, the length of m_glyphs; fromCharacters() checks that
// first.
const GlyphCache::Glyph &GlyphCache::glyph(QChar character)
{
    Glyph &glyph = m_glyphs[character.unicode()];
    if (glyph.known)
        return glyph;
    // Marked before the tests, so a character that fails them is remembered as not alone and isn't
    // shaped again.
    glyph.known = true;
    if (!character.isPrint() || character == QLatin1Char('f'))
        return glyph;
    const QList<QGlyphRun> runs = shaped(m_font, QString(character));
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1 ||
        runs.first().positions().first().x() != 0)
        return glyph;
    const QGlyphRun &run = runs.first();
    if (m_run.isEmpty()) {
        m_run = run;
        m_baseline = run.positions().first().y();
    }
    if (run.rawFont() != m_run.rawFont() || run.flags() != m_run.flags() ||
        run.positions().first().y() != m_baseline)
        return glyph;
    glyph.alone = true;
    glyph.index = run.glyphIndexes().first();
    glyph.advance = m_metrics.horizontalAdvance(QString(character));
    return glyph;
}

// Both characters must already have passed glyph() as alone, so that m_run is set and their
// indexes and advances are filled in.
bool GlyphCache::shapesAlone(QChar first, QChar second)
{
    // Order counts: A (0x41) before V (0x56) gives 0x00410056, V before A gives 0x00560041.
    const quint32 key = quint32(first.unicode()) << 16 | second.unicode();
    const auto known = m_pairs.constFind(key);
    if (known != m_pairs.cend())
        return *known;
    const QString pair = QString(first) + second;
    const Glyph &a = glyph(first);
    const Glyph &b = glyph(second);
    const QList<QGlyphRun> runs = shaped(m_font, pair);
    const bool alone =
        runs.size() == 1 && runs.first().rawFont() == m_run.rawFont() &&
        runs.first().glyphIndexes() == QList<quint32>({a.index, b.index}) &&
        runs.first().positions() ==
            QList<QPointF>({QPointF(0, m_baseline), QPointF(a.advance, m_baseline)}) &&
        m_metrics.horizontalAdvance(pair) == a.advance + b.advance;
    m_pairs.insert(key, alone);
    return alone;
}

// On false *advance is left as it was, but the lists may already hold the glyphs before the
// failing character.
bool GlyphCache::fromCharacters(const QString &text, double *advance, QList<quint32> *indexes,
                                QList<QPointF> *positions)
{
    if (text.isEmpty())
        return false;
    if (indexes) {
        indexes->reserve(text.size());
        positions->reserve(text.size());
    }
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (character.unicode() >= TableSize)
            return false;
        const Glyph &shown = glyph(character);
        if (!shown.alone || (i > 0 && !shapesAlone(text.at(i - 1), character)))
            return false;
        if (indexes) {
            indexes->append(shown.index);
            positions->append(QPointF(x, m_baseline));
        }
        // Advances of 5, 6 and 5 put the glyphs at x 0, 5 and 11 and make the width 16.
        x += shown.advance;
    }
    *advance = x;
    return true;
}

double GlyphCache::advance(const QString &text)
{
    double width = 0;
    return fromCharacters(text, &width) ? width : m_metrics.horizontalAdvance(text);
}

QList<QGlyphRun> GlyphCache::quickGlyphs(const QString &text)
{
    double width = 0;
    QList<quint32> indexes;
    QList<QPointF> positions;
    if (!fromCharacters(text, &width, &indexes, &positions))
        return {};
    // The copy brings the raw font and flags, which glyph() has checked to be the same for every
    // accepted character.
    QGlyphRun run = m_run;
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return {run};
}

QList<QGlyphRun> GlyphCache::glyphs(const QString &text)
{
    QList<QGlyphRun> quick = quickGlyphs(text);
    return quick.isEmpty() ? shaped(m_font, text) : quick;
}
