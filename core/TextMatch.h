#pragma once

#include <QString>

// Comparing texts as a person reads them: without regard to letter case or accents.
class TextMatch
{
public:
    // The text with its accents taken off and its letters case-folded: "Conceição" → "conceicao".
    static QString folded(const QString &text);
    // Whether text contains what, both compared folded; what must already be folded.
    static bool contains(const QString &text, const QString &foldedWhat);
};
