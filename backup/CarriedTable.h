#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TableDefinition;

// A table a backup carries: one of the three, or one the portfolio keeps inside a check table's
// file; always made from the program's own statement.
struct CarriedTable
{
    const TableDefinition *file = nullptr;
    // Of file in TableDefinition::all().
    int index = 0;
    QString name;
    QString create;
    // The file's own table, not one kept beside it.
    bool own = false;

    // The table as SQLite describes it once made from the program's statement in an empty
    // database: each column, the column names and the statement as SQLite keeps it.
    struct Layout
    {
        QStringList described;
        QStringList names;
        QString sql;
    };

    // Every table a backup carries, each file's own first and then those kept beside it.
    static const QList<CarriedTable> &all();
    // The table's name for the user, with its file's when it is kept beside the file's own.
    QString label() const;
    const Layout &layout() const;
    // Every column of the table quoted, in the order of its definition.
    QString columnList() const;
};
