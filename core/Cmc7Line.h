#pragma once

#include <QString>

// The magnetic line printed at the foot of a Brazilian check: 30 digits in three groups,
// <BBBAAAAD<CCCNNNNNNT>DKKKKKKKKKKD: bank and branch with the check digit of the second group;
// clearing house, check number and document type; the check digit of the first group, the
// account and its own check digit. Each check digit is the modulo-10 digit (weights 2, 1 from the
// right, two-digit products counted by their digits' sum) of the digits it guards.
class Cmc7Line
{
public:
    // Reads a line as typed or sent by a reader: with or without the separators < < > : and with
    // spaces anywhere. A line that cannot be a check's is kept with the reason in error().
    static Cmc7Line read(const QString &typed);
    // The modulo-10 check digit of a run of digits.
    static int checkDigit(const QString &digits);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the line is refused, in words for the user; empty for a good line.
    const QString &error() const { return m_error; }
    // The 30 digits without separators; empty for a refused line.
    const QString &digits() const { return m_digits; }

    QString banco() const { return m_digits.mid(0, 3); }
    QString agencia() const { return m_digits.mid(3, 4); }
    QString camara() const { return m_digits.mid(8, 3); }
    QString numero() const { return m_digits.mid(11, 6); }
    QString tipificacao() const { return m_digits.mid(17, 1); }
    QString conta() const { return m_digits.mid(19, 10); }

private:
    QString m_digits;
    QString m_error;
};
