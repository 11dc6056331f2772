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
// backup is in. The company data and the check layouts kept on the server travel with it, as the
// files beside the folder's tables do.
class ServerBackup
{
public:
    // Copies the tables and documents in the schema of the open connection into the empty
    // folder, as the data folder keeps them, in one reading transaction; false with the reason.
    static bool copyInto(ServerConnection &server, const QString &folder, QString *reason);
    // Writes a backup of the three tables, the portfolio's tables and the documents in the schema
    // of the open connection into file (see BackupFile::write for placement and written). Its
    // fingerprint is BackupFile::contentFingerprint of what it holds.
    static bool write(ServerConnection &server, const QString &file, bool automatic,
                      BackupFile::Placement placement, QString *error, QString *written = nullptr);
    // Replaces the tables and documents in the schema of the open connection with those of file,
    // all or none; a backup without sums carries no documents, and the server's stay as they
    // are. beforeTable is handed to RegisterCopy::copy.
    static bool restore(const QString &file, ServerConnection &server, QString *error,
                        const RegisterCopy::Step &beforeTable = {});
};
