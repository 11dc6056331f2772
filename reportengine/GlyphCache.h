#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

// The texts of one font on the measuring device, measured and shaped from their characters where
// that gives what shaping the whole text gives: each character of the Latin alphabets (but "f",
// which starts ligatures) is shaped once, and each pair of them met side by side once more to
// check that it shapes as the two do alone, without kerning or a ligature. A text made only of
// such characters and pairs, such as a number, an amount or a date, then takes its width and
// glyphs from them; any other is shaped as a whole.
class GlyphCache
{
public:
    explicit GlyphCache(const QFont &font);

    // The text's width in dots of the measuring device.
    double advance(const QString &text);
    // The text's glyphs, from its characters where it can, else shaped as a whole.
    QList<QGlyphRun> glyphs(const QString &text);
    // The text's glyphs from its characters; empty when it has to be shaped as a whole.
    QList<QGlyphRun> quickGlyphs(const QString &text);
    // The text shaped as a whole, laid out on one line from the origin.
    static QList<QGlyphRun> shaped(const QFont &font, const QString &text);

private:
    struct Glyph
    {
        bool known = false;
        bool alone = false;
        quint32 index = 0;
        double advance = 0;
    };
    // The characters below this are looked up in a table; the others are shaped as a whole.
    static constexpr char16_t TableSize = 0x250;

    const Glyph &glyph(QChar character);
    bool shapesAlone(QChar first, QChar second);
    // Whether the text takes its glyphs from its characters; then *advance is its width and
    // *indexes and *positions its glyphs (when given).
    bool fromCharacters(const QString &text, double *advance, QList<quint32> *indexes = nullptr,
                        QList<QPointF> *positions = nullptr);

    QFont m_font;
    QFontMetricsF m_metrics;
    QList<Glyph> m_glyphs;
    QHash<quint32, bool> m_pairs;
    // The run a character shaped alone gave, for the font, flags and baseline of the others.
    QGlyphRun m_run;
    double m_baseline = 0;
};
