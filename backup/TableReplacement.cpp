/*
 * Swaps a set of files in a directory for new ones through renames, with a JSON intent file as the
 * record of work under way. replace() takes the lock, checks that no table is open, writes the
 * intent and then moves each old file into the folder and each new one out of it; a failed rename
 * makes it undo the earlier ones. finishInterrupted() rebuilds the same moves with movesOf() and
 * tells from which files exist how far they got. The intent marks the turning point: without it a
 * leftover folder is just deleted, with it the folder holds files still needed.
 */
#include "backup/TableReplacement.h"

#include "storage/DatabaseDirectory.h"
#include "storage/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QUuid>

namespace {

// The intent file: present only between the moment the new files are complete and the moment
// they are all in place.
const QString IntentName = QStringLiteral(".talvix-restauracao.json");
// Folders of new files start with this; one left behind by a killed program is removed.
const QString FolderPrefix = QStringLiteral(".talvix-restauracao-");
const QString OldSuffix = QStringLiteral(".anterior");

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// exists() follows links and is false for a link to nothing, yet such a link still takes up the
// name, so it is asked for separately.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// One file of dir to be replaced (fresh set) or taken away (fresh empty).
struct Move
{
    QString target;
    QString fresh;
    QString old;
};

// Both replace() and finishInterrupted() take their paths from here, so that a continued
// replacement looks for the old files where the first run put them.
QList<Move> movesOf(const QString &dir, const QString &folder, const QStringList &names,
                    const QStringList &removed)
{
    QList<Move> moves;
    for (const QStringList *list : {&names, &removed}) {
        for (const QString &name : *list) {
            const QString target = DatabaseDirectory::tableFile(dir, name);
            const QString fileName = QFileInfo(target).fileName();
            // The old file waits in the same folder under its own name plus the suffix, so X.DB
            // becomes X.DB.anterior and does not collide with the new X.DB there.
            moves.append({target, list == &names ? QDir(folder).filePath(name) : QString(),
                          QDir(folder).filePath(fileName + OldSuffix)});
        }
    }
    return moves;
}

bool rename(const QString &from, const QString &to, QString *error)
{
    // QFile::rename() does not overwrite: it fails when the target exists, so an old file has to
    // be moved away before the new one comes in.
    if (QFile::rename(from, to))
        return true;
    *error = QObject::tr("não foi possível mover %1 para %2").arg(shown(from), shown(to));
    return false;
}

void removeFolders(const QString &dir)
{
    // The prefix starts with a dot, which makes the folders hidden on Unix; without QDir::Hidden
    // they would not be listed.
    const QStringList folders =
        QDir(dir).entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString &folder : folders)
        QDir(QDir(dir).filePath(folder)).removeRecursively();
}

} // namespace

TableReplacement::Lock::Lock(const QString &dir, int waitMs)
    : m_file(QDir(dir).filePath(QStringLiteral(".talvix-tabelas.lock")))
{
    // Only a lock of a program no longer running is stale, however old it is.
    m_file.setStaleLockTime(0);
    m_locked = m_file.tryLock(waitMs);
}

QString TableReplacement::newFolder(const QString &dir, QString *error)
{
    const QString folder = QDir(dir).filePath(
        FolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    // mkdir() fails when the name is already there, so a folder left by another run is not reused.
    if (QDir(dir).mkdir(QFileInfo(folder).fileName())) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
    *error = QObject::tr("não foi possível criar a pasta %1").arg(shown(folder));
    return QString();
}

bool TableReplacement::replace(const QString &dir, const QString &folder, const QStringList &names,
                               const QStringList &removed, QString *error, const Step &beforeStep)
{
    // Counts its own calls. Replacing one existing file gives 0 before the intent is written, 1
    // before the old file leaves, 2 before the new one enters, 3 before the intent is removed and
    // 4 before the folder is.
    auto step = [&beforeStep, n = 0]() mutable {
        if (beforeStep)
            beforeStep(n);
        ++n;
    };
    // For failures before the first move: the folder holds just the new files then, so it can be
    // deleted whole.
    const auto fail = [&](const QString &reason) {
        QDir(folder).removeRecursively();
        *error = reason;
        return false;
    };
    const Lock lock(dir, 10000);
    if (!lock.isLocked())
        return fail(QObject::tr("outra cópia do Talvix está abrindo as tabelas; tente novamente "
                                "em instantes"));
    const QList<Move> moves = movesOf(dir, folder, names, removed);
    // A table still open somewhere has its log beside it, which would be read into the new table
    // of the same name.
    for (const Move &move : moves) {
        // Looks at every target before anything is moved, the files to be taken away included.
        for (const QString &companion :
             {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            if (occupied(move.target + companion))
                return fail(QObject::tr("a tabela %1 ainda está aberta; feche as outras cópias "
                                        "do Talvix")
                                .arg(shown(move.target)));
        }
    }

    step();
    const QString intent = QDir(dir).filePath(IntentName);
    QJsonArray fresh;
    QJsonArray taken;
    for (const Move &move : moves)
        (move.fresh.isEmpty() ? taken : fresh).append(QFileInfo(move.target).fileName());
    const QJsonObject plan{{QStringLiteral("pasta"), QFileInfo(folder).fileName()},
                           {QStringLiteral("novos"), fresh},
                           {QStringLiteral("removidos"), taken}};
    QString reason;
    // Has to be on disk before the first rename, or an interruption between two moves would leave
    // no record of how to go on.
    if (!PrivateFile::write(intent, QJsonDocument(plan).toJson(), &reason))
        return fail(reason);

    // Each old file steps into the folder, each new one takes its place.
    struct Done
    {
        QString from;
        QString to;
    };
    QList<Done> done;
    bool ok = true;
    for (const Move &move : moves) {
        if (occupied(move.target)) {
            step();
            ok = rename(move.target, move.old, &reason);
            if (!ok)
                break;
            // Noted only once the rename has succeeded, so the way back does not try to undo a
            // move that was not made.
            done.append({move.target, move.old});
        }
        if (!move.fresh.isEmpty()) {
            step();
            ok = rename(move.fresh, move.target, &reason);
            if (!ok)
                break;
            done.append({move.fresh, move.target});
        }
    }
    if (!ok) {
        // Last move first: the new file must leave the target name before the old one can return
        // to it.
        for (auto back = done.rbegin(); back != done.rend(); ++back)
            QFile::rename(back->to, back->from);
    }
    step();
    // Removed before the folder. After an undo the new files are back in the folder, and an intent
    // still present would make the next start take the replacement up again from a folder partly
    // deleted.
    QFile::remove(intent);
    step();
    QDir(folder).removeRecursively();
    if (!ok)
        *error = reason;
    return ok;
}

bool TableReplacement::finishInterrupted(const QString &dir, QString *error)
{
    const QString intent = QDir(dir).filePath(IntentName);
    // No intent means no move is pending, so only the leftover folders need clearing.
    if (QFileInfo::exists(intent)) {
        QFile file(intent);
        // A file that cannot be opened or parsed gives an empty object, whose empty folder name is
        // refused below.
        const QJsonObject plan = file.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(file.readAll()).object()
                                     : QJsonObject();
        file.close();
        const QString folderName = plan.value(QStringLiteral("pasta")).toString();
        // Only a folder with the program's own prefix directly inside dir is accepted; a slash
        // could lead elsewhere.
        if (!folderName.startsWith(FolderPrefix) || folderName.contains(QLatin1Char('/'))) {
            *error = QObject::tr("A restauração de uma cópia de segurança foi interrompida e o "
                                 "arquivo %1, que diz como terminá-la, está danificado.")
                         .arg(shown(intent));
            return false;
        }
        // Only plain names of files in dir are moved, whatever the file says.
        const auto namesOf = [&plan](const QString &key) {
            QStringList names;
            for (const QJsonValue &name : plan.value(key).toArray()) {
                const QString text = name.toString();
                if (!text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..") &&
                    !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')))
                    names << text;
            }
            return names;
        };
        const QStringList names = namesOf(QStringLiteral("novos"));
        const QStringList removed = namesOf(QStringLiteral("removidos"));
        QString reason;
        bool ok = true;
        for (const Move &move : movesOf(dir, QDir(dir).filePath(folderName), names, removed)) {
            // A new file still in the folder has yet to move in. If the target is there and the
            // old copy is not, both renames remain; if the old copy is there and the target is
            // not, the program stopped between them and just the second is made. A new file no
            // longer in the folder is taken as already in place.
            if (!move.fresh.isEmpty() && occupied(move.fresh)) {
                // With the new file, the target and the old copy all present, moving the target
                // away would need a name already taken, so it stops here.
                if (occupied(move.target) && occupied(move.old)) {
                    reason =
                        QObject::tr("já existem %1 e %2").arg(shown(move.target), shown(move.old));
                    ok = false;
                }
                if (occupied(move.target))
                    ok = ok && rename(move.target, move.old, &reason);
                ok = ok && rename(move.fresh, move.target, &reason);
            } else if (move.fresh.isEmpty() && occupied(move.target) && !occupied(move.old)) {
                // A file to be taken out has no new one; it moves only if it is still in dir and
                // no old copy exists.
                ok = ok && rename(move.target, move.old, &reason);
            }
        }
        if (!ok) {
            *error = QObject::tr("Não foi possível terminar a restauração de uma cópia de "
                                 "segurança que foi interrompida: %1.")
                         .arg(reason);
            // The intent and the folder stay, so a later call can try again with the same files.
            return false;
        }
        QFile::remove(intent);
    }
    // Reached only with no intent left to finish, since the folders may hold the files it needs.
    removeFolders(dir);
    return true;
}
