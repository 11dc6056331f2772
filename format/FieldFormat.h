#pragma once

#include "core/FieldDef.h"
#include "core/Money.h"

#include <QVariant>

class QDate;

// How a field's value is shown and typed, in the locale in use: integers as digits, dates in the
// short date format with four-digit years, amounts in the currency format when shown and as plain
// numbers when typed. Amounts are Money values, in whole cents; an amount stored by another
// program as a number too large to carry cents is shown as it is.
class FieldFormat
{
public:
    // A date in the short date format with a four-digit year.
    static QString dateText(const QDate &date);
    // An amount in the currency format without its symbol, as written in a check's amount box
    // ("1.500,00").
    static QString amountText(Money amount);
    // An amount in the currency format ("R$ 1.500,00"), as a currency field shows it.
    static QString currencyText(Money amount);
    static QString displayText(const FieldDef &field, const QVariant &value);
    static QString editText(const FieldDef &field, const QVariant &value);
    // Converts typed text into a value of the field. The empty text gives the empty value. On a
    // text that is not a value of the field's type returns false with a message in error. A date
    // typed with a two-digit year is one of 2000 to 2099, and may be typed without separators
    // ("231226", "23122026"); an amount becomes Money.
    static bool fromText(const FieldDef &field, const QString &text, QVariant *value,
                         QString *error);
};
