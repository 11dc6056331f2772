#include "core/Money.h"

#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// From here on a double has no digit left for cents.
constexpr double Uncounted = 1e15;
// Below this two amounts a cent apart are many doubles apart, so a double that reads back from a
// whole number of cents is that number of cents.
constexpr double FineCents = 1e12;

// A field's amount reads as a number and as the number's text, as the REAL it is stored as.
const bool Registered = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>([](const Money &amount) {
        return QString::number(amount.toDouble(), 'g', QLocale::FloatingPointShortest);
    });
    return true;
}();

} // namespace

Money Money::fromDouble(double amount)
{
    Q_UNUSED(Registered);
    if (!(std::abs(amount) < Uncounted)) {
        Money invalid;
        invalid.m_valid = false;
        return invalid;
    }
    // Amounts written in whole cents, as this program writes them, are taken without the text.
    if (std::abs(amount) < FineCents) {
        const qint64 cents = std::llround(amount * 100);
        if (cents / 100.0 == amount)
            return Money(cents);
    }
    const QString text = QString::number(std::abs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    qint64 cents = text.left(point).toLongLong() * 100 + (decimals + "00").left(2).toInt();
    if (decimals.size() > 2 && decimals.at(2) >= QLatin1Char('5'))
        ++cents;
    return Money(amount < 0 ? -cents : cents);
}

Money Money::fromText(const QString &text, const QLocale &locale)
{
    const bool letters =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    bool ok = false;
    const double amount = letters ? 0 : locale.toDouble(text, &ok);
    if (ok)
        return fromDouble(amount);
    Money invalid;
    invalid.m_valid = false;
    return invalid;
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return fromDouble(value.toDouble());
}

QString Money::toString(const QLocale &locale, bool grouped) const
{
    QLocale shown = locale;
    shown.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const qint64 whole = std::abs(m_cents) / 100;
    const QString text = shown.toString(whole) + locale.decimalPoint() +
                         QStringLiteral("%1").arg(std::abs(m_cents) % 100, 2, 10, QLatin1Char('0'));
    return m_cents < 0 ? locale.negativeSign() + text : text;
}

QString Money::toCurrencyString(const QLocale &locale) const
{
    // The locale's currency pattern, with this amount's own digits in place of one unit's.
    const Money unit = fromCents(m_cents < 0 ? -100 : 100);
    return locale.toCurrencyString(unit.toDouble())
        .replace(fromCents(100).toString(locale), fromCents(std::abs(m_cents)).toString(locale));
}
