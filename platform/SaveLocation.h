#pragma once

#include <QString>

// Where a save dialog first offers to put a file the program writes for the user.
class SaveLocation
{
public:
    // The user's documents folder when it exists, else the home folder: a folder the dialog can
    // open and the file be written in. Nothing is made, so merely offering writes nothing.
    static QString folder();
    // "<what> <yyyy-MM-dd>.<suffix>" in folder(), e.g. "Cheques Emitidos 2026-12-25.csv": a name
    // that says what the file holds and from when.
    static QString file(const QString &what, const QString &suffix);
};
