#pragma once

#include "storage/ServerError.h"

#include <QString>

class ServerConnection;

// Moves the register between the data folder and a schema of the server: the three tables,
// every record with its id, its place in the order and its fields. The target is written in one
// transaction, so either all of it is copied or none; a target that holds records is refused
// unless replacing it was asked for.
class RegisterCopy
{
public:
    enum class Direction
    {
        ToServer,
        FromServer
    };

    // Copies between the tables in dir and the schema of the open connection, whose tables must
    // be ready. *targetHasRecords tells, on a refusal, that the target holds records and could
    // be replaced.
    static ServerError copy(Direction direction, const QString &dir, ServerConnection &server,
                            bool replace, bool *targetHasRecords = nullptr);
};
