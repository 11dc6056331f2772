#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// A temporary file beside a backup being written, that no other writer uses: held by a lock file
// while it is written. One whose writer was killed is taken over and cleared; anything else at a
// temporary name is left alone and the next name is tried.
class PartialFile
{
public:
    // Makes a new, empty temporary file beside file.
    bool make(const QString &file, QString *error);
    const QString &path() const { return m_path; }
    // Gives the file up: it is gone (moved into place) or removed now.
    void discard();
    // Removes the temporary files of writers that were killed in folder.
    static void clearLeftovers(const QString &folder);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};
