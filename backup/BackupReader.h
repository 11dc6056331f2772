#pragma once

#include "backup/BackupFile.h"

class QSqlDatabase;
class SqlConnection;

// Reads backup files (see BackupFile::read and info, which it does): opens one read-only and
// immutable, refuses anything in it but our tables, and checks its pages, its tables' layouts,
// counts and sums, and its kept files' sums.
class BackupReader
{
public:
    // Opens a backup for reading, immutable, and refuses one holding anything but tables; the
    // reason in *error (ready to be shown) when it cannot be used.
    static std::optional<BackupInfo> open(SqlConnection &in, const QString &file, QString *error);
    // Checks every page and every table of an open backup of ours.
    static bool check(QSqlDatabase &db, const QString &file, const BackupInfo &info,
                      QString *error);
};
