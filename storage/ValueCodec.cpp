#include "storage/ValueCodec.h"

#include "core/Money.h"

#include <QDate>

#include <limits>

namespace {

// A number as an amount; a number too large to carry cents stays the number it is.
QVariant amountOf(double number)
{
    const Money amount = Money::fromDouble(number);
    return amount.isValid() ? QVariant::fromValue(amount) : QVariant(number);
}

// A date stored as "yyyy-MM-dd", read without the general parser because every record shown
// reads two of them; anything else is no date.
QDate isoDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            const int digit = text.at(i).unicode() - '0';
            if (digit < 0 || digit > 9)
                return QDate();
            parts[part] = parts[part] * 10 + digit;
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

// Amounts are Money in memory and REAL in the tables.
QVariant ValueCodec::toSql(const FieldDef &field, const QVariant &value)
{
    if (field.type == FieldDef::Type::Date && value.isValid())
        return value.toDate().toString(Qt::ISODate);
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDouble();
    return value;
}

// A stored value as the field's type. A value that is not of that type, written by another
// program, is kept as it was stored, so that telling stored values apart never depends on
// whether they could be converted.
QVariant ValueCodec::fromSql(const FieldDef &field, QVariant value)
{
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldDef::Type::Integer:
        if (value.typeId() == QMetaType::LongLong) {
            const qlonglong number = value.toLongLong();
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max())
                return int(number);
        }
        break;
    case FieldDef::Type::Currency:
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
            return amountOf(value.toDouble());
        break;
    case FieldDef::Type::Date:
        if (value.typeId() == QMetaType::QString) {
            const QDate date = isoDate(value.toString());
            if (date.isValid())
                return date;
        }
        break;
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    return std::move(value);
}

bool ValueCodec::sameStored(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

QVariant ValueCodec::normalized(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldDef::Type::Integer:
        if (value.toString().isEmpty())
            return QVariant();
        return value.toInt();
    case FieldDef::Type::Currency:
        if (value.metaType() == QMetaType::fromType<Money>())
            return value;
        return amountOf(value.toDouble());
    case FieldDef::Type::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldDef::Type::String:
    case FieldDef::Type::Memo:
        break;
    }
    QString text = value.toString();
    if (text.isEmpty())
        return QVariant();
    if (field.type == FieldDef::Type::String && text.size() > field.size) {
        int size = field.size;
        if (text.at(size - 1).isHighSurrogate())
            --size;
        text.truncate(size);
    }
    return text;
}
