#pragma once

#include <QMetaType>
#include <QString>

class QLocale;
class QVariant;

// An amount of money in whole cents. Amounts are made once from what is typed or stored and from
// then on counted in cents, so that a check's figures, its words, a listing's total and an
// export always agree.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The amount a stored or computed double stands for: rounded to whole cents, half away from
    // zero, on its shortest decimal text (the shortest text that reads back as the same double),
    // so 1,005 gives 1,01 and 0,015 gives 0,02 although their binary values lie just below. A
    // value that is not a number, or too large to carry cents, gives an invalid amount.
    static Money fromDouble(double amount);
    // A number typed in the locale ("1234,567" or "1.234,57"), rounded as fromDouble does. An
    // invalid amount for a text that is not a plain number (no exponent, "nan" or "inf").
    static Money fromText(const QString &text, const QLocale &locale);
    // The amount a field's value holds: the Money itself, or a number as fromDouble makes it.
    static Money fromVariant(const QVariant &value);

    bool isValid() const { return m_valid; }
    qint64 cents() const { return m_cents; }
    // The amount as the double stored in the tables' REAL columns.
    double toDouble() const { return m_cents / 100.0; }
    // "1.234,57" in the locale, without the group separator when grouped is false.
    QString toString(const QLocale &locale, bool grouped = true) const;
    // "R$ 1.234,57" in the locale's currency format.
    QString toCurrencyString(const QLocale &locale) const;

    Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    Money &operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    bool operator==(Money other) const
    {
        return m_cents == other.m_cents && m_valid == other.m_valid;
    }
    bool operator!=(Money other) const { return !(*this == other); }
    bool operator<(Money other) const { return m_cents < other.m_cents; }
    bool operator>(Money other) const { return other < *this; }

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}

    qint64 m_cents = 0;
    bool m_valid = true;
};

Q_DECLARE_METATYPE(Money)
