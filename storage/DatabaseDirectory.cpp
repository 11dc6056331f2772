#include "storage/DatabaseDirectory.h"

#include "storage/PrivateFile.h"
#include "storage/SqlConnection.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DatabaseDirectory", text);
}

QString &dataHome()
{
    static QString home;
    return home;
}

// Tables keep a write-ahead log: a saved record then costs one write to disk instead of several,
// and readers never keep a writer waiting.
const QString writeAheadLog = QStringLiteral("PRAGMA journal_mode = WAL");

// True when the file's header says it is a database with a write-ahead log: a table of this
// version, which has everything an upgrade would give. Looking at the header opens no
// connection, which for such a file would leave the log's companion files behind.
bool keepsWriteAheadLog(const QString &file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = database.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) &&
           header.at(18) == 2 && header.at(19) == 2;
}

// True when anything at all stands at path, a dangling link included.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Makes the table complete under a name of its own in dir, then moves it to its place if the
// name is still free. A table that another copy of the program put there first is kept.
bool createTable(const QString &dir, const TableDefinition &table, QString *error)
{
    const QString target = QDir(dir).filePath(table.fileName());
    const QString temp = QDir(dir).filePath(
        QStringLiteral(".%1.%2.novo")
            .arg(table.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QString reason;
    bool made = false;
    {
        SqlConnection connection;
        if (connection.open(temp, SqlConnection::Mode::Create)) {
            QSqlQuery query(connection.database());
            made = query.exec(table.createStatement()) && query.exec(table.indexStatement()) &&
                   query.exec(writeAheadLog);
            if (!made)
                reason = query.lastError().text();
        } else {
            reason = connection.lastError().text();
        }
    }
    bool taken = false;
    bool placed = false;
    if (made) {
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
        placed = PrivateFile::placeNew(temp, target, &taken, &reason);
    }
    // The temporary file is ours alone; after a link it is the table's second name.
    QFile::remove(temp);
    for (const char *companion : {"-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(companion));
    if (placed || taken)
        return true;
    *error =
        tr("Não foi possível criar a tabela %1: %2").arg(QDir::toNativeSeparators(target), reason);
    return false;
}

// Gives a table of ours made by an earlier version what new tables get: the index on its order,
// made in one transaction, and the write-ahead log. A file that is not one of our tables is never
// written; one that cannot be written is left as it is and works without them.
void upgrade(const QString &file, const TableDefinition &table)
{
    if (!QFileInfo(file).isFile() || keepsWriteAheadLog(file))
        return;
    SqlConnection connection;
    if (!connection.open(file, SqlConnection::Mode::ReadOnly) ||
        !table.layoutError(connection.database()).isEmpty())
        return;
    bool hasIndex = false;
    {
        QSqlQuery query(connection.database());
        query.prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
        query.addBindValue(table.indexName());
        if (!query.exec())
            return;
        hasIndex = query.next();
    }
    if (!connection.open(file, SqlConnection::Mode::ReadWrite))
        return;
    QSqlQuery query(connection.database());
    if (!hasIndex) {
        if (!query.exec("BEGIN IMMEDIATE"))
            return;
        if (!table.layoutError(connection.database()).isEmpty() ||
            !query.exec(table.indexStatement()) || !query.exec("COMMIT")) {
            query.exec("ROLLBACK");
            return;
        }
    }
    query.exec(writeAheadLog);
}

DatabaseDirectory::Choice currentChoice()
{
    if (!dataHome().isEmpty())
        return {dataHome() + QStringLiteral("/Corvala/Talvix"), false};
#ifdef Q_OS_WIN
    if (!QStandardPaths::isTestModeEnabled()) {
        return DatabaseDirectory::choose(
            DatabaseDirectory::inspect(DatabaseDirectory::fixedPath()),
            DatabaseDirectory::inspect(DatabaseDirectory::perUserPath()));
    }
#endif
    return {DatabaseDirectory::perUserPath(), false};
}

} // namespace

QString DatabaseDirectory::path()
{
    return currentChoice().path;
}

void DatabaseDirectory::setDataHome(const QString &home)
{
    dataHome() = home;
}

DatabaseDirectory::Choice DatabaseDirectory::choose(const Candidate &fixed,
                                                    const Candidate &perUser)
{
    if (!perUser.exists && fixed.exists && fixed.writable && !fixed.holdsOtherTables)
        return {fixed.path, false};
    return {perUser.path, !perUser.exists};
}

DatabaseDirectory::Candidate DatabaseDirectory::inspect(const QString &path)
{
    Candidate candidate{path, QFileInfo(path).isDir(), false};
    if (candidate.exists) {
        QTemporaryFile probe(QDir(path).filePath(QStringLiteral("gravavel-XXXXXX")));
        candidate.writable = probe.open();
        for (const TableDefinition &table : TableDefinition::all()) {
            QFile file(tableFile(path, table.fileName()));
            if (file.open(QIODevice::ReadOnly) &&
                file.read(16) != QByteArrayLiteral("SQLite format 3\0"))
                candidate.holdsOtherTables = true;
        }
    }
    return candidate;
}

QString DatabaseDirectory::fixedPath()
{
    return QStringLiteral("C:\\Arquivos de programas\\Corvala\\Talvix");
}

QString DatabaseDirectory::perUserPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Corvala/Talvix");
}

QString DatabaseDirectory::tableFile(const QString &dir, const QString &tableName)
{
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.compare(tableName, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(name);
    }
    const TableDefinition *table = TableDefinition::find(tableName);
    return QDir(dir).filePath(table ? table->fileName() : tableName);
}

QString DatabaseDirectory::whatIsAt(const QString &file)
{
    const QFileInfo info(file);
    if (info.isSymLink() && !info.exists())
        return tr("um atalho para %1, que não existe")
            .arg(QDir::toNativeSeparators(info.symLinkTarget()));
    if (info.isDir())
        return tr("um diretório");
    if (info.exists() && !info.isFile())
        return tr("um arquivo especial, que não é um arquivo comum");
    return QString();
}

bool DatabaseDirectory::prepare(QString *error, QString *notice)
{
    const Choice choice = currentChoice();
    const QString dir = choice.path;
    if (choice.tellUser && notice)
        *notice =
            tr("Os dados do Talvix agora ficam na pasta %1.").arg(QDir::toNativeSeparators(dir));
    if (!QDir(dir).exists()) {
        // A link to a folder on a drive that is not there is not followed to make an empty one.
        // A directory found here by now is another copy's, started at the same moment.
        const QFileInfo info(dir);
        if (info.isSymLink() && !info.exists()) {
            *error = tr("Não foi possível usar o diretório %1: no seu lugar há %2.")
                         .arg(QDir::toNativeSeparators(dir), whatIsAt(dir));
            return false;
        }
        if (!PrivateFile::makeFolder(dir)) {
            *error = tr("Não foi possível criar o diretório %1.").arg(dir);
            return false;
        }
    }
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = tableFile(dir, table.fileName());
        if (occupied(file))
            upgrade(file, table);
        else if (!createTable(dir, table, error))
            return false;
    }
    return true;
}
