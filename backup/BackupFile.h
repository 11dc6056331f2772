#pragma once

#include "backup/TableReplacement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a backup file says of itself.
struct BackupInfo
{
    QDateTime date;
    QString version;
    bool automatic = false;
    // The tables' and kept files as they were when the copy was taken (see
    // BackupFile::fingerprint).
    QString fingerprint;
    // Records of each table, in the order of TableDefinition::all().
    QList<int> counts;
    // False for a backup written before backups carried the sums of their contents: its records
    // can be read but not verified, and it carries no kept files.
    bool verified = true;
};

// One backup file: an SQLite database holding the three tables of a database directory as they
// stood at one moment, the files kept beside them (keptFiles()), and a description: the date,
// the program's version, each table's record count and a SHA-256 of each table's records and of
// each kept file. A backup is data, never code: it is read read-only and immutable (nothing is
// made or applied beside it), everything in it but our own tables is refused, and restored
// tables are made from the program's own table definitions.
class BackupFile
{
public:
    enum class Placement
    {
        // A file already at the name is replaced (the user chose so).
        Replace,
        // A name already taken, even by another copy of the program at the same moment, gives
        // way to the next free one: "x (2).backup", "x (3).backup"...
        NextFreeName
    };

    // The files beside the tables that a backup carries and a restore puts back.
    static QStringList keptFiles();
    // file with " (n)" before its suffix; file itself for n below 2.
    static QString numbered(const QString &file, int n);
    // Copies the three tables of dir and its kept files into file in one read transaction, so
    // the copy is consistent while the program runs; records still being edited are not in the
    // tables and so not in the copy. The file, readable by the user only, appears only once it
    // is complete; *written (when given) is the name it got. The backup keeps fingerprint as
    // what its tables were (fingerprint(dir) when empty).
    static bool write(const QString &dir, const QString &file, bool automatic, Placement placement,
                      QString *error, QString *written = nullptr,
                      const QString &fingerprint = QString());
    // Checks that file is a whole backup of ours: nothing in it but our tables, every page sound,
    // each table laid out as the program's, as many records as it says and their sums as
    // written. Returns its description; error says in Portuguese what is wrong.
    static std::optional<BackupInfo> read(const QString &file, QString *error);
    // The description alone, without checking the records; for listing backups quickly.
    static std::optional<BackupInfo> info(const QString &file);
    // Replaces the three tables of dir and its kept files with those of file, all of them or
    // none, even when killed on the way (see TableReplacement). No cursor may have the tables
    // open meanwhile. beforeStep is handed to TableReplacement::replace.
    static bool restore(const QString &file, const QString &dir, QString *error,
                        const TableReplacement::Step &beforeStep = {});
    // Changes whenever a table or kept file of dir is written: the size and time of each file.
    static QString fingerprint(const QString &dir);
    // Changes whenever anything in the tables or kept files of dir changes, and only then: the
    // sums a backup of them would keep. For tables whose files are made anew each time (a copy
    // of the server's), where the size and time of the files say nothing. Empty with error set
    // when a table cannot be read.
    static QString contentFingerprint(const QString &dir, QString *error);
};
