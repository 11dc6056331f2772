#pragma once

#include <QString>

// Comparing texts as a person reads them: without regard to letter case, accents or the kind of
// space.
class TextMatch
{
public:
    // The text with its accents taken off, its letters case-folded and every kind of space made a
    // plain one: "Conceição" → "conceicao", "R$\u00a01.500" → "r$ 1.500".
    static QString folded(const QString &text);
    // Whether folding the text only lowers its letters: it holds nothing but ASCII and plain
    // spaces.
    static bool isPlain(QStringView text);
    // Whether text contains what, both compared folded; what must already be folded.
    static bool contains(const QString &text, const QString &foldedWhat);
};
