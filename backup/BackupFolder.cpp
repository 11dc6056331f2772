#include "backup/BackupFolder.h"

#include "backup/BackupFile.h"
#include "storage/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The fingerprint of the tables when the last backup the user asked for was written.
QString lastManualFile(const QString &dir)
{
    return QDir(BackupFolder::path(dir)).filePath(QStringLiteral(".talvix-ultima-copia"));
}

QString lastManual(const QString &dir)
{
    QFile file(lastManualFile(dir));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool makeFolder(const QString &dir, QString *error)
{
    const QString folder = BackupFolder::path(dir);
    if (PrivateFile::makeFolder(folder))
        return true;
    *error =
        QObject::tr("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder));
    return false;
}

} // namespace

QString BackupFolder::path(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Cópias de Segurança"));
}

QString BackupFolder::fileName(const QDateTime &when)
{
    return QStringLiteral("Talvix %1.backup")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

bool BackupFolder::isAutomaticName(const QString &fileName)
{
    static const QRegularExpression name(
        QStringLiteral("^Talvix \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d( \\(\\d+\\))?\\.backup$"));
    return name.match(fileName).hasMatch();
}

QString BackupFolder::newFile(const QString &folder)
{
    const QString file = QDir(folder).filePath(fileName(QDateTime::currentDateTime()));
    QString free = file;
    for (int n = 2; QFileInfo::exists(free) || QFileInfo(free).isSymLink(); ++n)
        free = BackupFile::numbered(file, n);
    return free;
}

bool BackupFolder::saveManual(const QString &dir, const QString &file, bool replace, QString *error,
                              QString *written)
{
    const QString fingerprint = BackupFile::fingerprint(dir);
    if (!BackupFile::write(dir, file, false,
                           replace ? BackupFile::Placement::Replace
                                   : BackupFile::Placement::NextFreeName,
                           error, written))
        return false;
    QString ignored;
    if (makeFolder(dir, &ignored))
        PrivateFile::write(lastManualFile(dir), fingerprint.toUtf8(), &ignored);
    return true;
}

bool BackupFolder::saveCurrent(const QString &dir, QString *error, QString *written)
{
    return makeFolder(dir, error) &&
           BackupFile::write(dir, newFile(path(dir)), true, BackupFile::Placement::NextFreeName,
                             error, written);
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

    const QString fingerprint = BackupFile::fingerprint(dir);
    if ((!backups.isEmpty() && backups.first().info.fingerprint == fingerprint) ||
        lastManual(dir) == fingerprint)
        return true;
    if (!saveCurrent(dir, error, written))
        return false;

    // The new one counts among those kept.
    int automatic = 1;
    for (const Kept &backup : backups) {
        if (backup.info.automatic && isAutomaticName(QFileInfo(backup.file).fileName()) &&
            ++automatic > BackupFolder::Kept)
            QFile::remove(backup.file);
    }
    return true;
}
