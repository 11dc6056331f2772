#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;

// One select run through SQLite's own interface on the handle of an
// open Qt SQLite connection, read row by row as a forward-only QSqlQuery would be. The values are
// the ones Qt's driver gives (whole numbers as qlonglong, reals as double, texts as QString,
// blobs as QByteArray, NULL as the null value), but a text is turned from the UTF-8 that SQLite
// keeps by Qt, which is several times faster than the driver asking SQLite for UTF-16.
class SqliteRows
{
public:
    // The SQLite handle of db; nullptr when db is not an open SQLite connection.
    static sqlite3 *handle(const QSqlDatabase &db);

    // Prepares sql on db; isValid() tells whether that could be done.
    SqliteRows(const QSqlDatabase &db, const QString &sql);
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    bool isValid() const { return m_statement; }
    // Starts the select anew with its parameters (whole numbers and reals); the rows are read by
    // next().
    void exec(const QVariantList &parameters);
    // Goes to the next row; false after the last one or on a failure (lastError tells).
    bool next();
    QVariant value(int column) const;
    // The value of column as a whole number, as SQLite converts it.
    qint64 integer(int column) const;
    QSqlError lastError() const { return m_error; }
    // Ends the reading, so that the select holds no read lock on the table.
    void finish();

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QSqlError m_error;
};
