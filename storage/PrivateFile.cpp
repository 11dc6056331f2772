/*
 * Writes, protects and moves files so that an existing one is not lost halfway. write() fills a
 * temporary file through QSaveFile and swaps it in on commit. setAside() rests on placeNew(),
 * which claims a name in one system call instead of looking first and moving afterwards, so
 * another program cannot slip in between.
 */
#include "storage/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrivateFile", text);
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

bool PrivateFile::write(const QString &file, const QByteArray &bytes, QString *error)
{
    // Unbuffered, so that a write the disk refuses fails here and not in a flush left unchecked.
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Narrowed before the first byte is written, so the contents are never in a file with wider
    // permissions.
    ok = ok && out.setPermissions(OwnerOnly);
    // A write may take only part of the bytes, so the loop goes on from done; a result of 0 or
    // less ends it. Empty bytes skip the loop and commit an empty file.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        ok = written > 0;
        done += qMax<qint64>(written, 0);
    }
    // Kept before cancelWriting() runs; a failed commit() is asked for its own text below.
    const QString reason = out.errorString();
    if (!ok) {
        out.cancelWriting();
    } else if (out.commit()) {
        return true;
    }
    *error = tr("não foi possível gravar o arquivo %1 (%2); o arquivo anterior ficou como estava")
                 .arg(QDir::toNativeSeparators(file), ok ? out.errorString() : reason);
    return false;
}

bool PrivateFile::makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // A root is its own parent, which ends the recursion.
    if (parent == info.absoluteFilePath() || !makeFolder(parent))
        return false;
    // Made by another program meanwhile counts as made.
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        return false;
    // Reached only for a folder missing at the start; one already there keeps its permissions.
    QFile::setPermissions(folder, OwnerOnly | QFile::ExeOwner);
    return true;
}

void PrivateFile::restrict(const QString &file)
{
    QFile::setPermissions(file, OwnerOnly);
}

QString PrivateFile::setAside(const QString &file)
{
    QString aside = file + QStringLiteral(".danificado");
    for (int n = 2;; ++n) {
        bool taken = false;
        QString reason;
        if (placeNew(file, aside, &taken, &reason)) {
            // A hard link leaves the file under both names, so the old one is dropped here; after
            // a real move there is nothing left to remove.
            QFile::remove(file);
            return aside;
        }
        // Only a taken name is worth another number; any other failure would repeat forever.
        if (!taken)
            return QString();
        aside = file + QStringLiteral(".danificado%1").arg(n);
    }
}

bool PrivateFile::placeNew(const QString &temp, const QString &target, bool *taken, QString *error)
{
    *taken = false;
#ifdef Q_OS_WIN
    // Without the flag for replacing, the call fails when target exists.
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(temp).utf16()),
                    reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                    MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    *taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    *error = QString::number(code);
    return false;
#else
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(target);
    // A hard link fails if the name is taken, by anything, a dangling link included.
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    // Saved at once, before another call can overwrite errno.
    int code = errno;
#ifdef Q_OS_LINUX
    // File systems without hard links can still rename without replacing.
    if (code != EEXIST &&
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Here the rename was tried and failed, so its error counts, EEXIST included.
    if (code != EEXIST)
        code = errno;
#endif
    *taken = code == EEXIST;
    *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
#endif
}
