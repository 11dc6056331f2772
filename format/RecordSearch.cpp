/*
 * Goes round a list of field values looking for a shown text; find folds the text once and leaves
 * each comparison to matches.
 */
#include "format/RecordSearch.h"

#include "core/TextMatch.h"
#include "format/FieldFormat.h"

int RecordSearch::find(const FieldDef &field, const QVariantList &values, const QString &text,
                       int from, Direction direction)
{
    const QString wanted = TextMatch::folded(text.trimmed());
    const int count = values.size();
    if (wanted.isEmpty() || count == 0)
        return -1;
    const int step = direction == Direction::Next ? 1 : -1;
    for (int i = 1; i <= count; ++i) {
        // The second % count lifts a negative remainder: with count 5, from 0 and step -1, i = 1
        // gives -1 and then position 4.
        const int position = ((from + i * step) % count + count) % count;
        if (matches(field, values.at(position), wanted))
            return position;
    }
    return -1;
}

bool RecordSearch::matches(const FieldDef &field, const QVariant &value, const QString &foldedText)
{
    if (value.isNull())
        return false;
    if (TextMatch::contains(FieldFormat::displayText(field, value), foldedText))
        return true;
    return field.type == FieldDef::Type::Currency &&
           FieldFormat::editText(field, value).contains(foldedText);
}
