#pragma once

#include <QDateTime>
#include <QString>

// The folder "Cópias de Segurança" in the database directory: where backups go unless the user
// chooses another place, and where the automatic ones are kept.
class BackupFolder
{
public:
    // The automatic backups kept; older ones are removed.
    static constexpr int Kept = 10;

    static QString path(const QString &dir);
    // A backup file name carrying the date and time, e.g. "Talvix 2026-12-22 09-30.backup".
    static QString fileName(const QDateTime &when);
    // A new file in folder for a backup taken now; a second one in the same minute gets a number.
    static QString newFile(const QString &folder);

    // Writes an automatic backup of dir's tables into the folder now, removing none; used before
    // a restore, whose backup file must not be rotated away under it.
    static bool saveCurrent(const QString &dir, QString *error, QString *written = nullptr);

    // Writes an automatic backup of dir's tables into the folder when a table was written since
    // the newest backup there, then keeps only the newest automatic ones. *written (when given) is
    // the new file, or empty when nothing had changed.
    static bool saveAutomatic(const QString &dir, QString *error, QString *written = nullptr);
};
