/*
 * Decides where backups go, what they are called, when an automatic one is due and which old ones
 * are deleted. Each save first opens a Source, which settles the folder to copy from and its
 * fingerprint, and then hands both to BackupFile::write. The fingerprint stored in a backup, or
 * noted beside the backups after a manual one, is what saveAutomatic() later compares with the
 * present tables. For a server store the tables are first copied to a temporary folder, but the
 * backups still belong to the store's local folder.
 */
#include "backup/BackupFolder.h"

#include "backup/BackupFile.h"
#include "backup/ServerBackup.h"
#include "storage/PrivateFile.h"
#include "storage/ServerConnection.h"
#include "storage/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// The fingerprint of the tables when the last backup the user asked for was written.
QString lastManualFile(const QString &dir)
{
    // The name does not end in .backup, so the listing in saveAutomatic() does not take it for a
    // backup.
    return QDir(BackupFolder::path(dir)).filePath(QStringLiteral(".talvix-ultima-copia"));
}

QString lastManual(const QString &dir)
{
    QFile file(lastManualFile(dir));
    // A note that is missing or unreadable gives an empty text, which matches no fingerprint that
    // has content.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The tables a backup is written from, and what they are now: the data folder's own, or the
// server's copied into a private temporary folder.
struct Source
{
    QString dir;
    QString fingerprint;
    // Set only for a server store. The temporary folder is deleted with this object, so the Source
    // must outlive the writing of the backup.
    std::unique_ptr<QTemporaryDir> copy;

    bool open(const Store &store, QString *error)
    {
        if (!store.isServer()) {
            dir = store.folder();
            // Taken before the tables are copied: a change made in between leaves the older
            // fingerprint in the backup, so the next automatic save sees a difference and copies
            // again.
            fingerprint = BackupFile::fingerprint(dir);
            return true;
        }
        copy = std::make_unique<QTemporaryDir>();
        dir = copy->path();
        ServerConnection server;
        const ServerError connected = store.connect(&server);
        QString reason = connected.text();
        // The fingerprint is filled only when connecting, copying and summing all succeed, so its
        // being empty is the sign of failure tested below.
        if (!connected.isError() && copy->isValid() && ServerBackup::copyInto(server, dir, &reason))
            fingerprint = BackupFile::contentFingerprint(dir, &reason);
        // Without a temporary folder nothing was copied, and the folder's own error replaces
        // whatever reason was there.
        if (!copy->isValid())
            reason = copy->errorString();
        if (!fingerprint.isEmpty())
            return true;
        *error = QObject::tr("Não foi possível ler as tabelas do servidor para a cópia de "
                             "segurança: %1")
                     .arg(reason);
        return false;
    }
};

bool makeFolder(const QString &dir, QString *error)
{
    const QString folder = BackupFolder::path(dir);
    if (PrivateFile::makeFolder(folder))
        return true;
    *error =
        QObject::tr("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder));
    return false;
}

// Writes an automatic backup of source into the folder of backups of the data folder dir.
bool saveFrom(const Source &source, const QString &dir, QString *error, QString *written)
{
    return makeFolder(dir, error) &&
           BackupFile::write(source.dir, BackupFolder::newFile(BackupFolder::path(dir)), true,
                             BackupFile::Placement::NextFreeName, error, written,
                             source.fingerprint);
}

} // namespace

QString BackupFolder::path(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("Cópias de Segurança"));
}

QString BackupFolder::fileName(const QDateTime &when)
{
    // The time stops at the minute, so two backups within one minute get the same name; newFile()
    // numbers the second. Hours and minutes are joined by a hyphen because Windows allows no colon
    // in file names.
    return QStringLiteral("Talvix %1.backup")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

bool BackupFolder::isAutomaticName(const QString &fileName)
{
    // The optional group accepts the number that newFile() adds, so a name ending in (2).backup
    // still counts as automatic.
    static const QRegularExpression name(
        QStringLiteral("^Talvix \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d( \\(\\d+\\))?\\.backup$"));
    return name.match(fileName).hasMatch();
}

QString BackupFolder::newFile(const QString &folder)
{
    const QString file = QDir(folder).filePath(fileName(QDateTime::currentDateTime()));
    QString free = file;
    // A link with a missing target does not exist for QFileInfo::exists(), yet it occupies the
    // name. Each try numbers the original name, giving (2), then (3), and not (2) (3).
    for (int n = 2; QFileInfo::exists(free) || QFileInfo(free).isSymLink(); ++n)
        free = BackupFile::numbered(file, n);
    return free;
}

bool BackupFolder::saveManual(const Store &store, const QString &file, bool replace, QString *error,
                              QString *written)
{
    Source source;
    if (!source.open(store, error) ||
        !BackupFile::write(source.dir, file, false,
                           replace ? BackupFile::Placement::Replace
                                   : BackupFile::Placement::NextFreeName,
                           error, written, source.fingerprint))
        return false;
    const QString dir = store.folder();
    QString ignored;
    // The user may save the file in any folder, where saveAutomatic() would not find it, so the
    // fingerprint is noted here. Failing to note it does not fail the backup; at worst an extra
    // automatic one follows.
    if (makeFolder(dir, &ignored))
        PrivateFile::write(lastManualFile(dir), source.fingerprint.toUtf8(), &ignored);
    return true;
}

bool BackupFolder::saveCurrent(const Store &store, QString *error, QString *written)
{
    Source source;
    return source.open(store, error) && saveFrom(source, store.folder(), error, written);
}

bool BackupFolder::saveAutomatic(const Store &store, QString *error, QString *written)
{
    const QString dir = store.folder();
    // Cleared first, so that a true result with an empty name tells the caller that no new backup
    // was needed.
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
        // A file whose description cannot be read is left out, so it is neither compared nor
        // deleted.
        if (std::optional<BackupInfo> info = BackupFile::info(file.filePath()))
            backups.append({file.filePath(), *info});
    }
    // Newest first by the date inside the backup, not by file name; both the comparison and the
    // deletion below rely on this order.
    std::sort(backups.begin(), backups.end(),
              [](const Kept &a, const Kept &b) { return a.info.date > b.info.date; });

    Source source;
    if (!source.open(store, error))
        return false;
    // Either match is enough: the newest backup in the folder, whoever asked for it, or the last
    // manual one wherever it was saved.
    if ((!backups.isEmpty() && backups.first().info.fingerprint == source.fingerprint) ||
        lastManual(dir) == source.fingerprint)
        return true;
    // Returning here on failure means old backups are deleted only after a new one is written.
    if (!saveFrom(source, dir, error, written))
        return false;

    // The new one counts among those kept.
    int automatic = 1;
    for (const Kept &backup : backups) {
        // Both the description and the name must say automatic, so a renamed copy stays. The count
        // goes up only after both tests pass: with a limit of 3, the new backup and the two newest
        // automatic ones stay, and the next makes it 4 and is removed. The limit is written with
        // its class because the local struct hides the name.
        if (backup.info.automatic && isAutomaticName(QFileInfo(backup.file).fileName()) &&
            ++automatic > BackupFolder::Kept)
            QFile::remove(backup.file);
    }
    return true;
}

bool BackupFolder::restore(const Store &store, const QString &file, QString *error)
{
    // BackupFile::restore() words its own error; only a failed connection to the server is worded
    // here.
    if (!store.isServer())
        return BackupFile::restore(file, store.folder(), error);
    ServerConnection server;
    const ServerError connected = store.connect(&server);
    if (!connected.isError())
        return ServerBackup::restore(file, server, error);
    *error = QObject::tr("Não foi possível restaurar a cópia de segurança %1 no servidor: %2\n\nAs "
                         "tabelas do servidor ficaram como estavam.")
                 .arg(QDir::toNativeSeparators(file), connected.text());
    return false;
}
