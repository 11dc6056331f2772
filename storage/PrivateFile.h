#pragma once

#include <QByteArray>
#include <QString>

// Files and folders that hold the user's data: readable by the user only (0600, folders 0700;
// on Windows the user's profile already keeps them private), and written whole or not at all.
class PrivateFile
{
public:
    // Writes bytes to file under a temporary name, with every write and the flush to disk
    // checked, then puts it in the file's place. On any failure (a full disk among them) the old
    // file stays as it was and error says why.
    static bool write(const QString &file, const QByteArray &bytes, QString *error);
    // Makes folder and any folder above it that is missing, each readable by the user only.
    static bool makeFolder(const QString &folder);
    // Makes an existing file readable by the user only.
    static void restrict(const QString &file);
    // Moves a damaged file out of the way as "<name>.danificado" (or the next free
    // "<name>.danificadoN"), so that nothing overwrites what may still be rescued from it.
    // Returns the new name; the empty text when the file could not be moved.
    static QString setAside(const QString &file);
    // Puts the finished file temp at target only if nothing stands there yet, not even a
    // dangling link; never replaces. *taken tells that target was already there.
    static bool placeNew(const QString &temp, const QString &target, bool *taken, QString *error);
};
