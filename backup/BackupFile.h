#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a backup file says of itself.
struct BackupInfo
{
    QDateTime date;
    QString version;
    bool automatic = false;
    // The tables' files as they were when the copy was taken (see BackupFile::fingerprint).
    QString fingerprint;
    // Records of each table, in the order of TableDefinition::all().
    QList<int> counts;
};

// One backup file: an SQLite database holding the three tables of a database directory as they
// stood at one moment, with the date, the program's version and each table's record count.
class BackupFile
{
public:
    // Copies the three tables of dir into file in one read transaction, so the copy is consistent
    // while the program runs; records still being edited are not in the tables and so not in the
    // copy. The file appears only once it is complete; a file already there is replaced.
    static bool write(const QString &dir, const QString &file, bool automatic, QString *error);
    // Checks that file is a whole backup of ours (its pages, its description, every table with
    // its fields and as many records as it says) and returns its description.
    static std::optional<BackupInfo> read(const QString &file, QString *error);
    // The description alone, without checking the tables; for listing backups quickly.
    static std::optional<BackupInfo> info(const QString &file);
    // Replaces the three tables of dir with those of file, all of them or none: each new table is
    // complete under a temporary name before the three take the tables' names, and a failure on
    // the way puts the old tables back. No cursor may have the tables open meanwhile.
    static bool restore(const QString &file, const QString &dir, QString *error);
    // Changes whenever a table of dir is written: the size and time of each table's files.
    static QString fingerprint(const QString &dir);
};
