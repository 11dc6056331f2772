/*
 * Steps through a select on the sqlite3 handle borrowed from a Qt connection. exec() rewinds and
 * binds, next() moves, and value() and integer() read the row next() stopped on. The statement
 * belongs to this object but the handle to Qt, so the object must go before the connection closes.
 */
#include "storage/SqliteRows.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

sqlite3 *SqliteRows::handle(const QSqlDatabase &db)
{
    // The type name is checked before the cast; a missing driver gives a null variant, whose name
    // does not match, and so nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
}

SqliteRows::SqliteRows(const QSqlDatabase &db, const QString &sql) : m_db(handle(db))
{
    const QByteArray text = sql.toUtf8();
    if (m_db && sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement,
                                   nullptr) != SQLITE_OK)
        m_statement = nullptr;
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(m_statement);
}

void SqliteRows::exec(const QVariantList &parameters)
{
    m_error = QSqlError();
    // SQLite refuses to bind to a statement in mid-run, so the reset comes first. It does not
    // clear earlier bindings.
    sqlite3_reset(m_statement);
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant &value = parameters.at(i);
        if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(m_statement, i + 1, value.toDouble());
        else
            sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
    }
}

bool SqliteRows::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // The result code is kept as the native code, so SqlConnection::isDamage() works here too: 11
    // is damage, and so is an extended 267, since 267 & 0xff is 11.
    if (result != SQLITE_DONE) {
        // As Qt's driver tells a row that cannot be read.
        m_error = QSqlError(QStringLiteral("Unable to fetch row"),
                            QString::fromUtf8(sqlite3_errmsg(m_db)), QSqlError::ConnectionError,
                            QString::number(result));
    }
    return false;
}

QVariant SqliteRows::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB:
        // The bytes are copied, as SQLite's pointer holds only until the next step or reset.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }
    }
}

qint64 SqliteRows::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

void SqliteRows::finish()
{
    sqlite3_reset(m_statement);
}
