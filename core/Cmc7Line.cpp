/*
 * Checks a typed or scanned CMC-7 line and keeps either its 30 digits or the reason it was
 * refused. read() first filters the characters, then checks the lengths, then compares the three
 * check digits through checkDigit(); the first failure ends it with m_error set and m_digits still
 * empty. That order matters, because the check-digit step indexes fixed positions that exist only
 * once 30 digits are known to be there.
 */
#include "core/Cmc7Line.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Cmc7Line", text);
}

// The three groups: the size of each, what its digits say, the digits its check digit guards
// and where that check digit stands in the 30.
struct Group
{
    int size;
    const char *what;
    int guarded;
    int guardedSize;
    int digitAt;
};
// Positions count from 0 in the 30 digits. The groups start at 0, 8 and 18, so the first group's
// check digit opens the third and the second group's closes the first.
constexpr Group groups[] = {
    {8, "banco e agência", 0, 7, 18},
    {10, "compensação, número do cheque e tipo", 8, 10, 7},
    {12, "conta", 19, 10, 29},
};

bool isSeparator(QChar c)
{
    return c == '<' || c == '>' || c == ':';
}

} // namespace

// Expects nothing but 0 to 9. For "237", 7 x 2 = 14 counts as 1 + 4, 3 x 1 as 3 and 2 x 2 as 4;
// the sum 12 gives 8. The outer % 10 turns 10 into 0 when the sum is a multiple of ten.
int Cmc7Line::checkDigit(const QString &digits)
{
    int sum = 0;
    int weight = 2;
    for (int i = digits.size() - 1; i >= 0; --i) {
        const int product = (digits.at(i).unicode() - '0') * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    return (10 - sum % 10) % 10;
}

Cmc7Line Cmc7Line::read(const QString &typed)
{
    Cmc7Line line;
    QString digits;
    // Starts with one empty entry so that last() is valid before a digit has come.
    QStringList parts(QString{});
    bool separated = false;
    for (QChar c : typed) {
        if (c.isSpace())
            continue;
        if (isSeparator(c)) {
            separated = true;
            // A new group opens only after digits, so a leading or doubled separator adds none.
            if (!parts.last().isEmpty())
                parts.append(QString());
            continue;
        }
        if (c < '0' || c > '9') {
            line.m_error = tr("O CMC-7 só tem dígitos e os separadores <, > e :; \"%1\" não é um "
                              "deles.")
                               .arg(c);
            return line;
        }
        digits += c;
        parts.last() += c;
    }
    if (parts.last().isEmpty())
        parts.removeLast();
    if (separated) {
        if (parts.size() != 3) {
            line.m_error =
                tr("O CMC-7 tem 3 grupos de dígitos entre os separadores; foram lidos %1.")
                    .arg(parts.size());
            return line;
        }
        for (int g = 0; g < 3; ++g) {
            if (parts.at(g).size() != groups[g].size) {
                line.m_error = tr("O %1º grupo do CMC-7 (%2) deve ter %3 dígitos; tem %4.")
                                   .arg(g + 1)
                                   .arg(tr(groups[g].what))
                                   .arg(groups[g].size)
                                   .arg(parts.at(g).size());
                return line;
            }
        }
    } else if (digits.size() != 30) {
        line.m_error = tr("O CMC-7 tem 30 dígitos; foram lidos %1.").arg(digits.size());
        return line;
    }
    for (int g = 0; g < 3; ++g) {
        const Group &group = groups[g];
        const int wanted = checkDigit(digits.mid(group.guarded, group.guardedSize));
        if (digits.at(group.digitAt).unicode() - '0' != wanted) {
            line.m_error = tr("O %1º grupo do CMC-7 (%2) não confere com o seu dígito "
                              "verificador: confira os dígitos desse grupo.")
                               .arg(g + 1)
                               .arg(tr(group.what));
            return line;
        }
    }
    line.m_digits = digits;
    return line;
}
