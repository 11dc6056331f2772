#include "backup/BackupFolder.h"

#include "backup/BackupFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <algorithm>

QString BackupFolder::path(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Cópias de Segurança"));
}

QString BackupFolder::fileName(const QDateTime &when)
{
    return QStringLiteral("Talvix %1.backup")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

QString BackupFolder::newFile(const QString &folder)
{
    const QString name = fileName(QDateTime::currentDateTime());
    QString file = QDir(folder).filePath(name);
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(QString(name).replace(QStringLiteral(".backup"),
                                                           QStringLiteral(" (%1).backup").arg(n)));
    return file;
}

bool BackupFolder::saveCurrent(const QString &dir, QString *error, QString *written)
{
    const QString folder = path(dir);
    if (!QDir().mkpath(folder)) {
        *error =
            QObject::tr("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString file = newFile(folder);
    if (!BackupFile::write(dir, file, true, error))
        return false;
    if (written)
        *written = file;
    return true;
}

bool BackupFolder::saveAutomatic(const QString &dir, QString *error, QString *written)
{
    if (written)
        written->clear();
    struct Kept
    {
        QString file;
        BackupInfo info;
    };
    QList<Kept> backups;
    const QFileInfoList files =
        QDir(path(dir)).entryInfoList({QStringLiteral("*.backup")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (std::optional<BackupInfo> info = BackupFile::info(file.filePath()))
            backups.append({file.filePath(), *info});
    }
    std::sort(backups.begin(), backups.end(),
              [](const Kept &a, const Kept &b) { return a.info.date > b.info.date; });

    if (!backups.isEmpty() && backups.first().info.fingerprint == BackupFile::fingerprint(dir))
        return true;
    if (!saveCurrent(dir, error, written))
        return false;

    // The new one counts among those kept.
    int automatic = 1;
    for (const Kept &backup : backups) {
        if (backup.info.automatic && ++automatic > BackupFolder::Kept)
            QFile::remove(backup.file);
    }
    return true;
}
