#pragma once

#include <QString>

// One field of a table: its name as the user and the code see it, its kind and, for text
// fields, the most characters it holds.
struct FieldDef
{
    enum class Type
    {
        Integer,
        String,
        Memo,
        Date,
        Currency
    };

    QString name;
    Type type = Type::String;
    int size = 0;

    // Width in characters a list gives the field when no width is set for its column.
    int displayWidth() const;
};
