/*
 * Runs statements on backup files and puts names and paths into the form SQLite needs. Failures
 * come back as false with a text in *error, which is left untouched on success; callers use an
 * empty text as the sign that nothing failed.
 */
#include "backup/BackupSql.h"

#include "storage/PrivateFile.h"
#include "storage/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace BackupSql {

QString shown(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// Runs one statement with its values bound in order; on failure the database layer's text.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    // Set before the statement runs, so that rows need not be cached; callers can therefore only
    // step forward with next().
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        *error = query.lastError().text();
    return ok;
}

bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    return run(query, sql, values, error);
}

bool openFile(SqlConnection &connection, const QString &file, QString *error)
{
    if (connection.open(file, SqlConnection::Mode::ReadWrite))
        return true;
    *error = SqlConnection::errorText(connection.lastError());
    return false;
}

bool createEmpty(const QString &file, QString *error)
{
    QFile empty(file);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = empty.errorString();
        return false;
    }
    PrivateFile::restrict(file);
    return true;
}

QString uriOf(const QString &file, Access access)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (access == Access::Backup ? QStringLiteral("?mode=ro&immutable=1")
                                     : QStringLiteral("?mode=rw"));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The columns of a table as SQLite describes them, hidden ones included: name, type, whether
// it may be null and its place in the primary key; names (when given) gets the names alone.
QStringList columnsOf(QSqlDatabase &db, const QString &table, QStringList *names)
{
    QSqlQuery query(db);
    QString error;
    QStringList columns;
    if (!run(query, QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table)), {}, &error))
        return columns;
    while (query.next()) {
        // Gives texts such as "chave TEXT PRIMARY KEY" or "valor TEXT", which layoutDifference()
        // compares one by one. Types are put in capitals; any nonzero place in the key counts as
        // PRIMARY KEY.
        columns << QStringLiteral("%1 %2%3%4%5")
                       .arg(query.value(1).toString(), query.value(2).toString().toUpper(),
                            query.value(3).toInt() ? QStringLiteral(" NOT NULL") : QString(),
                            query.value(5).toInt() ? QStringLiteral(" PRIMARY KEY") : QString(),
                            query.value(6).toInt() ? QStringLiteral(" oculto") : QString());
        if (names)
            *names << query.value(1).toString();
    }
    return columns;
}

bool hasSqliteHeader(const QString &file)
{
    QFile in(file);
    // The 16 bytes are the 15 characters and the zero byte that ends the literal. An empty or
    // shorter file gives fewer bytes and so does not match.
    return in.open(QIODevice::ReadOnly) && in.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace BackupSql
