#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

class TableCursor;

// What is printed on a check, read from the current record of the issued-check table.
struct CheckData
{
    static constexpr int NoBankCode = -1;

    bool hasAmount = false;
    Money amount;
    QString words; // the stored amount in words
    QString payee;
    QString bank;
    int bankCode = NoBankCode; // the Codigo of the bank of that name in "TblBanco.DB"
    QDate goodFor;
    QString day;
    QString month;
    QString year;
    QString city;

    // The bank's code is looked up by the check's bank name, the first bank of that name counting.
    static CheckData fromRecord(const TableCursor *checks);
    // A check above R$ 100,00 must name its payee.
    bool needsPayee() const;
    // An amount a check can carry: above zero and with words, up to R$ 999.999,99.
    bool amountPrintable() const;
};
