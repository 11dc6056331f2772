#pragma once

#include <QList>
#include <QString>

// The reasons for which a bank returns a check unpaid, as the Banco Central numbers them.
struct ReturnReason
{
    int code = 0;
    QString text;

    // Every reason of the current table, in the order of their codes.
    static const QList<ReturnReason> &all();
    // The text of a code; empty for a code that is not in the table.
    static QString textOf(int code);
    // "11 - Cheque sem fundos – 1ª apresentação", as the list of choices shows it.
    QString shown() const;
};
