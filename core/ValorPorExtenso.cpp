/*
 * Writes an amount below a million reais in Portuguese words. The cents become fixed-width text,
 * which is cut into thousands, units and centavos; CentenaPorExtenso() words each group and
 * ValorPorExtenso() joins them with the currency words. The double overload converts to Money,
 * settles one special case and hands the rest to the other overload.
 */
#include "core/ValorPorExtenso.h"

#include <QLocale>

namespace {

// The four tables are indexed by a digit, with the unused 0 left empty; Especiais takes the last
// digit of 11 to 19.
const char *const Unidades[] = {"",      "Um",   "Dois", "Tres", "Quatro",
                                "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char *const Especiais[] = {"",       "Onze",      "Doze",      "Treze",   "Quatorze",
                                 "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
const char *const Dezenas[] = {"",          "Dez",      "Vinte",   "Trinta",  "Quarenta",
                               "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char *const Centenas[] = {
    "",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
    "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};

int digit(QChar c)
{
    return c.digitValue();
}

// "000000.00" with the locale's decimal separator.
QString formatted(qint64 cents)
{
    // The caller keeps cents between 0 and 99999999, so the result is six digits, the separator
    // and two digits, the layout the cuts in ValorPorExtenso() count on.
    return QStringLiteral("%1%2%3")
        .arg(cents / 100, 6, 10, QLatin1Char('0'))
        .arg(QLocale().decimalPoint())
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CentenaPorExtenso(const QString &group)
{
    const QChar d1 = group.at(0), d2 = group.at(1), d3 = group.at(2);
    QString unidade, dezena, centena;
    // 11 to 19 have single words, while 10 goes through Dezenas. "115" becomes "Cento e Quinze".
    if (d2 == '1' && d3 != '0') {
        unidade = Especiais[digit(d3)];
    } else {
        if (d2 != '0')
            dezena = Dezenas[digit(d2)];
        if (d3 != '0')
            unidade = Unidades[digit(d3)];
    }
    // Exactly 100 is worded apart from 101 to 199, which use "Cento".
    if (d1 == '1' && unidade.isEmpty() && dezena.isEmpty())
        centena = QStringLiteral("cem");
    else if (d1 != '0')
        centena = Centenas[digit(d1)];

    QString result = centena;
    if (!centena.isEmpty() && (!dezena.isEmpty() || !unidade.isEmpty()))
        result += QStringLiteral(" e ");
    result += dezena;
    if (!dezena.isEmpty() && !unidade.isEmpty())
        result += QStringLiteral(" e ");
    return result + unidade;
}

QString ValorForaDoIntervalo()
{
    return QStringLiteral("O valor está fora do intervalo permitido.") +
           QStringLiteral("O número deve ser maior ou igual a zero e menor que 999.999,99.") +
           QStringLiteral(" Se não for corrigido o número não será escrito por extenso.");
}

std::optional<QString> ValorPorExtenso(Money amount)
{
    const qint64 cents = amount.cents();
    if (!amount.isValid() || cents < 0 || cents > 99999999)
        return std::nullopt;
    if (cents == 0)
        return QString();

    const QString s = formatted(cents);
    const QString milhares = s.mid(0, 3);
    const QString unidades = s.mid(3, 3);
    const QString centavos = s.mid(7, 2);
    const QString t = CentenaPorExtenso(milhares);
    const QString u = CentenaPorExtenso(unidades);
    // A leading 0 makes the two digits a group of three: "56" is worded as "056".
    const QString c = CentenaPorExtenso(QLatin1Char('0') + centavos);

    // 1.234,56 becomes "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos.";
    // in 2.000,00 the " Mil Reais" already names the currency, so the empty units add nothing.
    QString r = t;
    if (!t.isEmpty())
        r += unidades != QLatin1String("000") ? QStringLiteral(" Mil, ")
                                              : QStringLiteral(" Mil Reais");
    if (!t.isEmpty() && !u.isEmpty() &&
        ((unidades.left(2) == QLatin1String("00") && unidades.at(2) != '0') || c.isEmpty()))
        r += QStringLiteral(" e ");
    r += u;
    if (t.isEmpty() && unidades == QLatin1String("001"))
        r += QStringLiteral(" Real");
    else if (unidades != QLatin1String("000"))
        r += QStringLiteral(" Reais");

    if (c.isEmpty())
        return r + QStringLiteral(".");
    r = t.isEmpty() && u.isEmpty() ? c : r + QStringLiteral(", e ") + c;
    return r + (centavos == QLatin1String("01") ? QStringLiteral(" Centavo.")
                                                : QStringLiteral(" Centavos."));
}

std::optional<QString> ValorPorExtenso(double amount)
{
    const Money money = Money::fromDouble(amount);
    // A NaN or oversized amount is invalid and goes on to the other overload, which returns
    // nullopt.
    if (amount != 0 && money.isValid() && money.cents() == 0)
        return QStringLiteral(".");
    return ValorPorExtenso(money);
}
