#pragma once

#include <QString>

// The one fixed directory that holds the three tables.
class DatabaseDirectory
{
public:
    // On Windows the program's fixed directory; elsewhere a fixed directory of the user's data.
    // With Qt's test mode for standard paths on, always the per-user data directory, which Qt then
    // points at a test location, so tests never touch the user's real tables.
    static QString path();
    // The file of a table inside dir, found without regard to letter case; the table's own file
    // name when no such file exists yet.
    static QString tableFile(const QString &dir, const QString &tableName);
    // Creates the directory and any of the three tables that does not exist yet, readable by the
    // user only. Files already there are left untouched. Returns false with the reason in error.
    static bool prepare(QString *error);
};
