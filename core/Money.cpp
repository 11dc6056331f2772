#include "core/Money.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace {

// From here on a double has no digit left for cents.
constexpr double Uncounted = 1e15;

} // namespace

double Money::rounded(double amount)
{
    if (!(std::abs(amount) < Uncounted))
        return amount;
    const QString text = QString::number(std::abs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    qint64 result = text.left(point).toLongLong() * 100 + (decimals + "00").left(2).toInt();
    if (decimals.size() > 2 && decimals.at(2) >= QLatin1Char('5'))
        ++result;
    if (result == 0)
        return 0.0;
    return amount < 0 ? -(result / 100.0) : result / 100.0;
}

qint64 Money::cents(double amount)
{
    return std::llround(rounded(amount) * 100);
}
