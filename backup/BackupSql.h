#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlConnection;

// What the writer, the reader and the restore of backup files share: the names a backup file
// uses for its own description, and the few ways they run SQLite on it.
namespace BackupSql {

// Marks a file as a backup of ours, and the layout of its own tables.
inline const QString Format = QStringLiteral("Talvix cópia de segurança 2");
// Backups written before they carried sums and kept files. They also kept the tables'
// statements in a table "TalvixEsquema", which is never read.
inline const QString FormatWithoutSums = QStringLiteral("Talvix cópia de segurança 1");

// The description tables of a backup; anything else in it but the three tables is refused.
inline const QString CopyTable = QStringLiteral("TalvixCopia");
inline const QString CountTable = QStringLiteral("TalvixTabela");
inline const QString FileTable = QStringLiteral("TalvixArquivo");

// A file's name as the user's system writes it.
QString shown(const QString &file);
QString quoted(const QString &name);
// Runs one statement with its values bound in order; on failure the database layer's text.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error);
bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error);
// Opens a connection on a new, empty database file (created by the caller), with URIs understood
// so that other files can be attached by a URI with their mode.
bool openFile(SqlConnection &connection, const QString &file, QString *error);
// Creates an empty file readable by the user only; fails when something is at its name.
bool createEmpty(const QString &file, QString *error);

// A file to attach, by a URI with its mode, so that a missing file fails instead of becoming an
// empty database. The live tables are attached for reading and writing although only read: a
// reader that may not write leaves a table's log files behind it, where the last one to close
// the table would otherwise remove them. A backup is attached immutable: no log beside it is
// read, and none is made.
enum class Access
{
    Backup,
    Table
};
QString uriOf(const QString &file, Access access);

// The columns of a table as SQLite describes them, hidden ones included: name, type, whether
// it may be null and its place in the primary key; names (when given) gets the names alone.
QStringList columnsOf(QSqlDatabase &db, const QString &table, QStringList *names = nullptr);
// Whether the file starts as every SQLite database does.
bool hasSqliteHeader(const QString &file);

} // namespace BackupSql
