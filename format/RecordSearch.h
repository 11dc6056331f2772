#pragma once

#include "core/FieldDef.h"

#include <QVariantList>

// Finds a record by what one of its fields shows: a record matches when the field's shown text
// contains the searched text, without regard to letter case or accents. An amount also matches
// on the plain number it is typed as, so "1500" finds R$ 1.500,00 as "1.500" does.
class RecordSearch
{
public:
    enum class Direction
    {
        Next,
        Previous
    };

    // values holds the field of every record in table order. The search starts beside position
    // from (which may be -1 or values.size(), just outside the records), goes round past the end
    // and comes back to from itself. Returns the position found, or -1.
    static int find(const FieldDef &field, const QVariantList &values, const QString &text,
                    int from, Direction direction);
    // Whether the field's value shows foldedText, which TextMatch::folded has made.
    static bool matches(const FieldDef &field, const QVariant &value, const QString &foldedText);
};
