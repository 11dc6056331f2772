#pragma once

#include "backup/BackupFile.h"
#include "storage/RegisterCopy.h"

class ServerConnection;

// Backups of the tables kept in a schema of the server. A backup of the server is the same file
// as a backup of the data folder, with the same description and sums, so each restores into
// either: the server's tables are first copied, in one reading transaction, into a private
// temporary folder, and written from there as the folder's are; a restore is read and checked
// into such a folder, with every refusal of a restore into the data folder, and copied onto the
// server in one transaction, so the server keeps its tables as they were unless all of the
// backup is in. The company data and the check layouts a backup carries are not part of it.
class ServerBackup
{
public:
    // Writes a backup of the three tables and the portfolio's tables in the schema of the open
    // connection into file (see BackupFile::write for placement and written).
    static bool write(ServerConnection &server, const QString &file, bool automatic,
                      BackupFile::Placement placement, QString *error, QString *written = nullptr);
    // Replaces the tables in the schema of the open connection with those of file, all or none.
    // beforeTable is handed to RegisterCopy::copy.
    static bool restore(const QString &file, ServerConnection &server, QString *error,
                        const RegisterCopy::Step &beforeTable = {});
};
