#include "core/TextMatch.h"

QString TextMatch::folded(const QString &text)
{
    bool plain = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || (c.isSpace() && c != QLatin1Char(' '))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toLower();
    // Decomposed, an accented letter is its base letter followed by marks, which are dropped;
    // every kind of space (the non-breaking one of amounts, a tab) becomes a plain one.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isSpace())
            bare.append(QLatin1Char(' '));
        else if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

bool TextMatch::contains(const QString &text, const QString &foldedWhat)
{
    return folded(text).contains(foldedWhat);
}
