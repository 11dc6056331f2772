#pragma once

#include "core/CheckEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;
class QSqlError;
class TableDefinition;

// The tables the portfolio keeps beside a check table: the checks' histories ("_Eventos") and,
// for received checks, what the portfolio adds to them ("_Dados"), keyed by the check's hidden
// id, with a trigger that takes a deleted check's rows along. In the data folder they live
// inside the check table's file and are made when the portfolio first opens it; on the server
// they are made with the other tables when the user asks for it, and checked with them.
class PortfolioTables
{
public:
    // A table of the portfolio in the data folder: its name and the statement that makes it.
    struct Table
    {
        QString name;
        QString create;
    };

    // The side of the checks a table holds; none for the banks.
    static std::optional<CheckEvent::Side> sideOf(const TableDefinition &table);
    static QString eventsTable(const TableDefinition &checks);
    static QString dataTable(const TableDefinition &checks);
    // The portfolio's tables beside checks in the data folder (none for the banks), the history
    // first.
    static QList<Table> beside(const TableDefinition &checks);
    // The columns of one of them, in order, alike on both engines.
    static QStringList columns(const TableDefinition &checks, const Table &table);
    // Makes those of them that are missing in db (an SQLite file of checks), with their index
    // and the trigger that takes a deleted check's history along.
    static bool make(QSqlDatabase &db, const TableDefinition &checks, QString *error);

    // The statements that make the portfolio's tables of every check table in schema on the
    // server, the same tables with the same fields and the same trigger.
    static QStringList serverStatements(QSqlDatabase &db, const QString &schema);
    // Reads the portfolio's tables in schema on the server: adds the names of those there to
    // *present, of the others to *missing and of those the user may not read and write to
    // *denied; *problem (left empty when none) says how one of them differs from what
    // serverStatements() makes. False, with *failure, when the server could not be asked.
    static bool readOnServer(QSqlDatabase &db, const QString &schema, QStringList *present,
                             QStringList *missing, QStringList *denied, QString *problem,
                             QSqlError *failure);
};
