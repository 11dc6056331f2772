#pragma once

#include "storage/ServerError.h"

#include <QString>

struct FieldDef;
class ServerConnection;
class TableDefinition;

// The three tables in a schema of the PostgreSQL server, and the table of documents beside them
// (the company data, the check layouts): made only when the user asks for it, and checked
// against the program's table definitions before they are used.
class ServerSchema
{
public:
    struct Status
    {
        enum class State
        {
            // The three tables are there as the program makes them, and the user may use them.
            Ready,
            // None of the three tables is there.
            Missing,
            // Something is there that is not as the program makes it.
            Different,
            // The server could not be asked.
            Failed
        };
        State state = State::Failed;
        // What was found, in words for the user.
        QString text;
        ServerError error;
    };

    // What the schema of the connection's settings holds. Only reads.
    static Status check(ServerConnection &connection);
    // Makes the schema when it is missing and the three tables in it, each with its fields in
    // order, "_id" given by the server, "_ordem" with its index and a trigger that notifies the
    // table's channel on every change, and the table of documents; all in one transaction, so
    // either everything is made or nothing. Refuses, making nothing, when any of the tables is
    // already there.
    static ServerError create(ServerConnection &connection);

    // The channel a table's trigger notifies: the schema and the table's name joined by "_".
    static QString channel(const QString &schema, const TableDefinition &table);
    // A field's column type on the server, as the server writes it.
    static QString columnType(const FieldDef &field);
    // The name of the trigger that notifies a table's changes.
    static QString triggerName(const TableDefinition &table);
    // The statement giving a table's columns in order, the schema and the table's name bound
    // in that order: name, type as the server writes it, identity mark, and whether the user
    // may read and write the table.
    static QString columnsQuery();
};
