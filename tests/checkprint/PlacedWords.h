#pragma once

#include "CheckRecords.h"
#include "PdfWords.h"
#include "TableContents.h"
#include "checkprint/CheckData.h"
#include "storage/TableCursor.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>

// The words of a printed check, read back from its PDF, against where each is expected.
namespace PlacedWords {

using PdfWords::Word;

// An expected word: its text, or with a trailing "*" its beginning followed by a run of "*"
// that must end at right; where it starts on the check, in millimetres (a negative left: anywhere
// along its line).
struct Placed
{
    QString text;
    double left;
    double top;
    double right = -1;
};

inline CheckData storedCheck(const CheckRecords::Record &record)
{
    TableContents::fill("TblChEmitido.db", {record});
    TableCursor checks("TblChEmitido.db");
    checks.open();
    checks.last();
    return CheckData::fromRecord(&checks);
}

// The word nearest to where it is expected.
inline const Word *findWord(const QList<Word> &words, const Placed &expected,
                            const QPointF &moved = {})
{
    const bool filled = expected.text.endsWith('*');
    const QString start = filled ? expected.text.chopped(1) : expected.text;
    const QPointF at = QPointF(qMax(expected.left, 0.0), expected.top) + moved;
    const Word *nearest = nullptr;
    double distance = 0;
    for (const Word &word : words) {
        const QString rest = word.text.mid(start.size());
        const bool matches = filled ? word.text.startsWith(start) && !rest.isEmpty() &&
                                          rest.count('*') == rest.size()
                                    : word.text == start;
        const QPointF from = word.box.topLeft() - at;
        const double d = qAbs(expected.left < 0 ? 0 : from.x()) + qAbs(from.y());
        if (matches && (!nearest || d < distance)) {
            nearest = &word;
            distance = d;
        }
    }
    return nearest;
}

inline QString placedAt(const QList<Word> &words, const Placed &expected, const QPointF &moved = {})
{
    const Word *word = findWord(words, expected, moved);
    if (!word)
        return QString("%1 not in: %2").arg(expected.text, PdfWords::joined(words));
    const QPointF at = QPointF(expected.left, expected.top) + moved;
    if ((expected.left >= 0 && qAbs(word->box.left() - at.x()) > 0.5) ||
        qAbs(word->box.top() - at.y()) > 0.5)
        return QString("%1 at %2/%3, expected %4/%5")
            .arg(word->text)
            .arg(word->box.left())
            .arg(word->box.top())
            .arg(at.x())
            .arg(at.y());
    // A run of "*" ends within one "*" of its box's edge, never past it.
    const double right = expected.right + moved.x();
    if (expected.right >= 0 && (word->box.right() > right + 0.1 || word->box.right() < right - 2.2))
        return QString("%1 ends at %2, expected %3")
            .arg(word->text)
            .arg(word->box.right())
            .arg(right);
    return QString();
}

} // namespace PlacedWords

Q_DECLARE_METATYPE(QList<PlacedWords::Placed>)
