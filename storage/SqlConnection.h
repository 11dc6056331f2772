#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// One SQLite connection of its own to one file, released when the object goes. Every statement
// made on it must be gone before close().
class SqlConnection
{
public:
    enum class Mode
    {
        // Reads only; nothing in the file is ever written.
        ReadOnly,
        // Reads the file as it stands on disk, without locks and without making a log or any
        // other file beside it; for a file that may belong to another program.
        Inspect,
        // Reads and writes where the file allows it; a missing file is an error, never created.
        ReadWrite,
        // Makes a new database file if none is there.
        Create
    };

    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Writers wait this long for another program's lock before giving up.
    static constexpr int BusyTimeoutMs = 3000;

    bool open(const QString &file, Mode mode);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase &database() { return m_db; }
    // The last failure of open().
    QSqlError lastError() const;

    // The database layer's text, with a Portuguese explanation first when another program holds
    // the table.
    static QString errorText(const QSqlError &error);
    // True when SQLite found the file damaged or not a database at all.
    static bool isDamage(const QSqlError &error);
    // SQLite's primary result code of an error (5 busy, 11 damaged, ...); 0 when there is none.
    static int resultCode(const QSqlError &error);
    // count parameter marks for a statement, "?,?,?".
    static QString placeholders(int count);

private:
    QString m_name;
    QSqlDatabase m_db;
};
