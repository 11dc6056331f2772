#pragma once

#include "storage/ServerError.h"

#include <QString>

#include <functional>

class ServerConnection;

// Moves the register between the data folder and a schema of the server: the three tables and
// the portfolio's tables beside the checks, every record with its id, its place in the order
// and its fields. The target is written in one transaction, so either all of it is copied or
// none; a target that holds records is refused unless replacing it was asked for. The company
// data and the check layouts go along: the server's documents are written in the same
// transaction, the folder's files once its tables are written; a document the source lacks is
// removed from the target, so the target holds what the source holds.
class RegisterCopy
{
public:
    enum class Direction
    {
        ToServer,
        FromServer
    };
    // Told before each table is copied, numbered from 0, inside the target's transaction; lets a
    // test stop the copy there.
    using Step = std::function<void(int table)>;
    enum class Documents
    {
        Copied,
        // The target's company data and check layouts stay as they are.
        Left
    };

    // Copies between the tables in dir and the schema of the open connection, whose tables must
    // be ready. *targetHasRecords tells, on a refusal, that the target holds records and could
    // be replaced. The portfolio's tables are made in the folder's check tables first when they
    // are not there yet, as the portfolio makes them when it opens.
    static ServerError copy(Direction direction, const QString &dir, ServerConnection &server,
                            bool replace, bool *targetHasRecords = nullptr,
                            const Step &beforeTable = {}, Documents documents = Documents::Copied);
};
