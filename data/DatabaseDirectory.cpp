/*
 * Picks the folder that holds the table files and makes sure that folder and its tables exist.
 * inspect gathers facts about a possible folder, choose decides from those facts alone, and path
 * and prepare both go through the same choice. The choice is made afresh on each call, so it
 * follows what is on disk at that moment.
 */
#include "DatabaseDirectory.h"

#include "TableDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

namespace {

// The user's own data folder: %LOCALAPPDATA%\Corvala\Talvix on Windows.
QString perUserPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Corvala/Talvix");
}

DatabaseDirectory::Choice currentChoice()
{
#ifdef Q_OS_WIN
    // In test mode the program folder is not even inspected, because inspecting it would write a
    // probe file there.
    if (!QStandardPaths::isTestModeEnabled()) {
        return DatabaseDirectory::choose(DatabaseDirectory::inspect(QStringLiteral(
                                             "C:\\Arquivos de programas\\Corvala\\Talvix")),
                                         DatabaseDirectory::inspect(perUserPath()));
    }
#endif
    return {perUserPath(), false};
}

} // namespace

QString DatabaseDirectory::path()
{
    return currentChoice().path;
}

DatabaseDirectory::Choice DatabaseDirectory::choose(const Candidate &fixed,
                                                    const Candidate &perUser)
{
    // A per-user folder that exists wins even over a writable program folder, so tables already
    // kept there stay in use.
    if (!perUser.exists && fixed.exists && fixed.writable)
        return {fixed.path, false};
    // The notice is asked for while the per-user folder is missing; once prepare has created it,
    // later calls stay quiet.
    return {perUser.path, !perUser.exists};
}

DatabaseDirectory::Candidate DatabaseDirectory::inspect(const QString &path)
{
    Candidate candidate{path, QFileInfo(path).isDir(), false};
    if (candidate.exists) {
        // Creating a real file tests the access, which permission flags can misstate on Windows.
        // The probe deletes itself when it goes out of scope.
        QTemporaryFile probe(QDir(path).filePath(QStringLiteral("gravavel-XXXXXX")));
        candidate.writable = probe.open();
    }
    return candidate;
}

QString DatabaseDirectory::tableFile(const QString &dir, const QString &tableName)
{
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(tableName, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(name);
    }
    const TableDefinition *table = TableDefinition::find(tableName);
    return QDir(dir).filePath(table ? table->fileName() : tableName);
}

namespace {

bool createTable(const QString &file, const TableDefinition &table, QString *error)
{
    const QString connection = QUuid::createUuid().toString();
    bool ok = false;
    {
        // db and query live in this inner block because Qt wants no object using a connection when
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(table.createStatement());
            if (!ok)
                *error = query.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok) {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // A file left behind here would pass the exists check in prepare next time and never get
        // its table.
        QFile::remove(file);
        *error = QObject::tr("Não foi possível criar a tabela %1: %2").arg(file, *error);
    }
    return ok;
}

} // namespace

bool DatabaseDirectory::prepare(QString *error, QString *notice)
{
    const Choice choice = currentChoice();
    const QString dir = choice.path;
    if (choice.tellUser && notice) {
        *notice = QObject::tr("Os dados do Talvix agora ficam na pasta %1.")
                      .arg(QDir::toNativeSeparators(dir));
    }
    if (!QDir(dir).exists()) {
        if (!QDir().mkpath(dir)) {
            *error = QObject::tr("Não foi possível criar o diretório %1.").arg(dir);
            return false;
        }
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = tableFile(dir, table.fileName());
        // A failure ends the loop but keeps the tables already made; the next call skips those and
        // carries on.
        if (!QFile::exists(file) && !createTable(file, table, error))
            return false;
    }
    return true;
}
