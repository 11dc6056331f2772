#pragma once

#include "storage/RecordCache.h"

#include <QSqlError>
#include <QString>
#include <QVector>

#include <functional>

class TableEngine;

// The failures of one cursor, in the words the user reads: each is kept as the last error and
// told through tell. A damaged table is told with the advice to restore a backup, once per
// program run and table, however many cursors read it.
class CursorErrors
{
public:
    using Tell = std::function<void(const QString &text)>;

    // tableName names the table in the texts; engine tells what its failures mean.
    CursorErrors(const QString &tableName, const TableEngine *engine, Tell tell);

    QString last() const { return m_last; }
    void clear() { m_last.clear(); }

    void report(const QString &text);
    // Reports a failure of the database and gives its text. failure names the table as %1 and
    // the reason as %2; a damaged file is said so instead.
    QString reportSql(const QString &failure, const QSqlError &error);
    // Reports a failure to read the table.
    QString reportRead(const QSqlError &error);
    // Reports each record that could not be read.
    void reportUnreadable(const QVector<RecordCache::Failure> &failures);

private:
    void reportDamage(const QString &text);

    QString m_tableName;
    const TableEngine *m_engine;
    Tell m_tell;
    QString m_last;
};
