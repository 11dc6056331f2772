#pragma once

#include "storage/Store.h"

#include <QDateTime>
#include <QString>

// The folder "Cópias de Segurança" in the database directory: where backups go unless the user
// chooses another place, and where the automatic ones are kept. The backups are of the store's
// tables, in the data folder or on the server; the folder of backups is always in the data folder
// of this computer.
class BackupFolder
{
public:
    // The automatic backups kept; older ones are removed.
    static constexpr int Kept = 10;

    static QString path(const QString &dir);
    // A backup file name carrying the date and time, e.g. "Talvix 2026-12-22 09-30.backup".
    static QString fileName(const QDateTime &when);
    // True for a name fileName() gives, numbered or not ("Talvix 2026-12-22 09-30 (2).backup").
    static bool isAutomaticName(const QString &fileName);
    // A file in folder for a backup taken now, not yet taken; a second one in the same minute
    // gets a number.
    static QString newFile(const QString &folder);

    // Writes a backup the user asked for into file (replacing what is there when replace is
    // set, else taking the next free name), and remembers that the tables as they are now have
    // a backup, so that the exit makes no automatic one of them.
    static bool saveManual(const Store &store, const QString &file, bool replace, QString *error,
                           QString *written = nullptr);

    // Writes an automatic backup of the store's tables into the folder now, removing none; used
    // before a restore, whose backup file must not be rotated away under it.
    static bool saveCurrent(const Store &store, QString *error, QString *written = nullptr);

    // Writes an automatic backup of the store's tables into the folder when a table or kept file
    // changed since the last backup, then keeps only the newest automatic ones: files named as
    // fileName() names them whose contents say automatic; a file renamed or copied by the user
    // is never removed. *written (when given) is the new file, or empty when nothing had changed.
    // The data folder's tables have changed when their files were written; the server's when
    // their contents differ (BackupFile::contentFingerprint).
    static bool saveAutomatic(const Store &store, QString *error, QString *written = nullptr);

    // Replaces the store's tables and kept files with those of file, all or none (see
    // BackupFile::restore and ServerBackup::restore).
    static bool restore(const Store &store, const QString &file, QString *error);
};
