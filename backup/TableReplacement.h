#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>

// Replaces files of the database directory (the tables and the files kept beside them) with new
// ones, all of them or none, even when the program is killed on the way. The new files are made
// complete by the caller in a folder of their own inside the directory (newFolder()); replace()
// then writes a small intent file listing the moves before making the first, so that a start
// after an interruption finishes the replacement (finishInterrupted()) before any table is
// opened. While a replacement runs, a starting copy of the program waits for it (Lock), and a
// replacement does not start while a table is open in another copy.
class TableReplacement
{
public:
    // Told before each step of replace(), numbered from 0; lets a test stop the program there.
    using Step = std::function<void(int step)>;

    // Held by a replacement while it runs, and by a starting program from before it looks for an
    // interrupted replacement until its windows have the tables open.
    // A lock left by a program that was killed is taken over.
    class Lock
    {
    public:
        // Waits up to waitMs for a replacement or a start of another copy to end.
        Lock(const QString &dir, int waitMs);
        bool isLocked() const { return m_locked; }

    private:
        QLockFile m_file;
        bool m_locked = false;
    };

    // A new, empty folder inside dir for the new files; empty text with error set when it
    // cannot be made.
    static QString newFolder(const QString &dir, QString *error);
    // Puts the files named in names from folder (made by newFolder()) in place of those of the
    // same names in dir, and takes the files named in removed out of dir, all or none. The old
    // files go with the folder once the new ones are in place. Fails, changing nothing, when a
    // table of dir is open (its log beside it) or another copy is starting.
    static bool replace(const QString &dir, const QString &folder, const QStringList &names,
                        const QStringList &removed, QString *error, const Step &beforeStep = {});
    // Finishes a replacement of dir that was interrupted after its new files were complete, and
    // removes what an interrupted one left (new files not yet complete among them); to run with
    // the Lock held and before any table of dir is opened.
    static bool finishInterrupted(const QString &dir, QString *error);
};
