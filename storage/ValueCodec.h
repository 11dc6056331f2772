#pragma once

#include "core/FieldDef.h"

#include <QVariant>

// Field values between SQLite and memory: dates are ISO text in the tables and QDate in memory,
// amounts REAL in the tables and Money in memory. A stored value that is not of its field's type,
// written by another program, is kept as it was stored.
namespace ValueCodec {

QVariant toSql(const FieldDef &field, const QVariant &value);
QVariant fromSql(const FieldDef &field, QVariant value);
// A value given to a field as the field keeps it: text fields store the empty text as the empty
// value and are cut to the field's size; dates carry no time.
QVariant normalized(const FieldDef &field, const QVariant &value);
// Whether two values read from the table are the same stored value: of the same kind and equal,
// or both empty.
bool sameStored(const QVariant &a, const QVariant &b);

} // namespace ValueCodec
