#include "core/TextMatch.h"

#include <algorithm>

bool TextMatch::isPlain(QStringView text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x80 || (c.isSpace() && c != QLatin1Char(' '));
    });
}

QString TextMatch::folded(const QString &text)
{
    if (isPlain(text))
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
