#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TableDefinition;

// One table of the earlier program as the Paradox reader read it: which of our tables it is and
// its records, each a list of values in that table's field order (int, QString, QDate, or the
// amount as a double rounded to cents as a typed amount is; an empty field is a null QVariant).
struct ParadoxTable
{
    QString file;
    const TableDefinition *table = nullptr;
    int codePage = 0;
    QList<QVariantList> records;
    // Why the table cannot be imported, a whole sentence for the user; empty when it can.
    QString error;
};
