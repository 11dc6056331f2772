/*
 * Claims a free temporary name beside a target file by taking a lock file first and creating the
 * data file second. make() keeps the lock in the object until discard() or destruction, and
 * clearLeftovers() uses the same lock to tell a dead writer's file from one still in use.
 */
#include "backup/PartialFile.h"

#include "backup/BackupSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace {

const QString PartialSuffix = QStringLiteral(".parcial");
const QString LockSuffix = QStringLiteral(".lock");

} // namespace

bool PartialFile::make(const QString &file, QString *error)
{
    for (int n = 1; n < 100; ++n) {
        // For x.bak the names tried are x.bak.parcial, x.bak.parcial2 and so on up to
        // x.bak.parcial99.
        const QString path = file + PartialSuffix + (n > 1 ? QString::number(n) : QString());
        // Looked up before tryLock(), which creates the lock file itself; afterwards a leftover
        // could not be told from a new lock.
        const bool left = QFileInfo::exists(path + LockSuffix);
        auto lock = std::make_unique<QLockFile>(path + LockSuffix);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        const QFileInfo info(path);
        if (left && info.isFile() && !info.isSymLink())
            QFile::remove(path);
        QString reason;
        if (!BackupSql::createEmpty(path, &reason))
            continue;
        m_lock = std::move(lock);
        m_path = path;
        return true;
    }
    *error = QObject::tr("não há nome livre para um arquivo temporário ao lado de %1")
                 .arg(BackupSql::shown(file));
    return false;
}

void PartialFile::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    // Released after the removal, so no other writer can claim the name while the file is being
    // deleted.
    m_lock.reset();
}

void PartialFile::clearLeftovers(const QString &folder)
{
    const QStringList locks = QDir(folder).entryList(
        {QLatin1Char('*') + PartialSuffix + QLatin1Char('*') + LockSuffix}, QDir::Files);
    for (const QString &name : locks) {
        const QString lockPath = QDir(folder).filePath(name);
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        // The data file's name is the lock's without its ending: x.parcial2.lock gives x.parcial2.
        const QString path = lockPath.chopped(LockSuffix.size());
        const QFileInfo info(path);
        if (lock.tryLock(0) && info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
}
