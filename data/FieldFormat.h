#pragma once

#include "FieldDef.h"

#include <QVariant>

// How a field's value is shown and typed, in the locale in use: integers as digits, dates in the
// short date format, amounts in the currency format when shown and as plain numbers when typed.
class FieldFormat
{
public:
    static QString displayText(const FieldDef &field, const QVariant &value);
    static QString editText(const FieldDef &field, const QVariant &value);
    // Converts typed text into a value of the field. The empty text gives the empty value. On a
    // text that is not a value of the field's type returns false with a message in error.
    static bool fromText(const FieldDef &field, const QString &text, QVariant *value,
                         QString *error);
};
