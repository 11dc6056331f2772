#pragma once

#include <QString>

// The one directory that holds the three tables.
class DatabaseDirectory
{
public:
    // A directory that could hold the tables, as found on disk.
    struct Candidate
    {
        QString path;
        bool exists = false;
        bool writable = false;
        // A file stands at one of our tables' names that is not an SQLite database, such as a
        // table of the earlier program.
        bool holdsOtherTables = false;
    };
    // Where the tables are kept, and whether the user is to be told so because it is not where
    // the program used to keep them.
    struct Choice
    {
        QString path;
        bool tellUser = false;
    };

    // On Windows the choice between the program's fixed directory and the user's own data folder
    // (see choose()); elsewhere a fixed directory of the user's data. With Qt's test mode for
    // standard paths on, always the per-user data directory, which Qt then points at a test
    // location. A data home set by setDataHome() takes the place of all that on every system, so
    // tests never touch the user's real tables.
    static QString path();
    // Makes path() the directory "Corvala/Talvix" inside home; the empty text undoes it.
    static void setDataHome(const QString &home);
    // The fixed directory while it exists and can be written, so a user who already keeps the
    // tables there goes on using them. Otherwise the per-user folder, where a standard user can
    // always write (the fixed directory lies under the programs folder, which such a user can't
    // write); the user is told when the per-user folder does not exist yet, which is once. Once the
    // per-user folder exists it stays the choice, even while the fixed directory can be written
    // (as when the program is run as administrator), so the tables never switch back. A fixed
    // directory that holds other tables at our tables' names is never chosen: they stay as they
    // are, for the import of the earlier program's tables.
    static Choice choose(const Candidate &fixed, const Candidate &perUser);
    // The state of the directory at path; it counts as writable when a file can be created in it.
    static Candidate inspect(const QString &path);
    // The program's fixed directory on Windows, where the earlier program kept its tables.
    static QString fixedPath();
    // The user's own data folder: %LOCALAPPDATA%\Corvala\Talvix on Windows.
    static QString perUserPath();
    // The file of a table inside dir, found without regard to letter case; the table's own file
    // name when nothing of that name exists yet.
    static QString tableFile(const QString &dir, const QString &tableName);
    // What stands at a table's path when it cannot be a table file (a dangling link, a directory,
    // a pipe or device), in words for the user; the empty text for a plain file or nothing.
    static QString whatIsAt(const QString &file);
    // Creates the directory and any of the three tables that does not exist yet, readable by the
    // user only, and gives tables of ours made by an earlier version the index on their order.
    // Nothing that already stands at a table's path is removed, replaced or written unless it is
    // one of our tables. Two copies of the program starting at once both end up with the one
    // table that was created first. Returns false with the reason in error.
    // When the user is to be told where the tables now are, notice (if given) receives the text.
    static bool prepare(QString *error, QString *notice = nullptr);
};
