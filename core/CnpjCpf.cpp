/*
 * Tells CPF and CNPJ numbers apart and shows them punctuated. Both check() and formatted() go
 * through bare(), so the usual punctuation, spaces and lower-case letters make no difference to
 * the verdict; length separates the two kinds and checkDigit() confirms them.
 */
#include "core/CnpjCpf.h"

namespace {

// A character's value in the check-digit sums: digits count as themselves, letters from 17 up.
int valueOf(QChar c)
{
    return c.unicode() - '0';
}

// The check digit of the text's first count characters, with weights from first down to 2, then
// starting again at 9 when they are used up (the CNPJ's 5..2 then 9..2).
QChar checkDigit(const QString &text, int count, int first, int restart)
{
    int sum = 0;
    int weight = first;
    for (int i = 0; i < count; ++i) {
        sum += valueOf(text.at(i)) * weight;
        weight = weight == 2 ? restart : weight - 1;
    }
    // A sum of 162 leaves 8 and gives 3; rests 0 and 1 both give 0, as 11 - rest would need two
    // digits.
    const int rest = sum % 11;
    return QChar('0' + (rest < 2 ? 0 : 11 - rest));
}

// Numbers such as 11111111111 satisfy the check-digit sums, so they have to be refused here. The
// text must not be empty; the callers test its size first.
bool allSame(const QString &text)
{
    return text.count(text.at(0)) == text.size();
}

bool isDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The weights run 10 to 2 and 11 to 2, exactly as many as the characters, so restart never comes
// into play.
bool isCpf(const QString &number)
{
    return number.size() == 11 && isDigits(number) && !allSame(number) &&
           checkDigit(number, 9, 10, 10) == number.at(9) &&
           checkDigit(number, 10, 11, 11) == number.at(10);
}

bool isCnpj(const QString &number)
{
    if (number.size() != 14 || !isDigits(number.right(2)) || allSame(number))
        return false;
    for (QChar c : number.left(12)) {
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z'))
            return false;
    }
    return checkDigit(number, 12, 5, 9) == number.at(12) &&
           checkDigit(number, 13, 6, 9) == number.at(13);
}

} // namespace

QString CnpjCpf::bare(const QString &text)
{
    QString number;
    for (QChar c : text) {
        if (c != '.' && c != '-' && c != '/' && !c.isSpace())
            number += c.toUpper();
    }
    return number;
}

CnpjCpf::Kind CnpjCpf::check(const QString &text)
{
    const QString number = bare(text);
    if (number.isEmpty())
        return Kind::Empty;
    if (isCpf(number))
        return Kind::Cpf;
    if (isCnpj(number))
        return Kind::Cnpj;
    return Kind::Invalid;
}

QString CnpjCpf::formatted(const QString &text)
{
    const QString n = bare(text);
    switch (check(text)) {
    case Kind::Cpf:
        return QStringLiteral("%1.%2.%3-%4").arg(n.mid(0, 3), n.mid(3, 3), n.mid(6, 3), n.mid(9));
    case Kind::Cnpj:
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(n.mid(0, 2), n.mid(2, 3), n.mid(5, 3), n.mid(8, 4), n.mid(12));
    case Kind::Empty:
    case Kind::Invalid:
        break;
    }
    // The text goes back as typed, not as bare() left it.
    return text;
}
