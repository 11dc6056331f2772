#pragma once

#include <QSqlError>
#include <QString>

#include <memory>

class IdSnapshot;
class QSqlDatabase;
class RecordIds;
class TableDefinition;

// What differs between the engines that keep the tables, for a cursor on one table: opening it,
// telling whether anybody changed it, the transaction that keeps other writers off and the
// words of a failure. SQLite files in the data folder by default; the tables of a PostgreSQL
// server once the program is told to use one. Everything above works alike on both.
class TableEngine
{
public:
    virtual ~TableEngine() = default;

    // An engine of the store the program runs on (Store::current()).
    static std::unique_ptr<TableEngine> make();

    // Opens table (in the directory dir, for the data folder) and checks that it is one of
    // ours; the reason in words for the user when it cannot be used, the empty text when it can.
    virtual QString open(const TableDefinition &table, const QString &dir) = 0;
    virtual void close() = 0;
    virtual QSqlDatabase &database() = 0;
    // A number that changes whenever anybody, in this program or another, commits a change to
    // the table; -1 when it cannot be told.
    virtual qint64 changeCount() = 0;
    // Reads the ids of the records of table sqlName in the table's order.
    virtual QSqlError readOrder(const QString &sqlName, RecordIds *ids);
    // The table's order shared by the cursors of this program; nullptr when there is none.
    virtual std::shared_ptr<IdSnapshot> snapshot() = 0;
    // A transaction that keeps every other writer of the table waiting until it ends; a writer
    // already in one is waited for a few seconds.
    virtual QSqlError begin() = 0;
    virtual QSqlError commit() = 0;
    virtual void rollback() = 0;
    // A failure of the engine in words for the user, and whether it means damaged data.
    virtual QString errorText(const QSqlError &error) const = 0;
    virtual bool isDamage(const QSqlError &error) const = 0;
    // Names the open table the same for every cursor of this program.
    virtual QString place() const = 0;
    // Whether a failure lost the connection. Then the statements prepared on it are to be let go,
    // the connection opened again by reconnect() (still lost when it could not be, to be tried
    // again the next time) and the statements prepared anew.
    virtual bool isLost() const { return false; }
    virtual void reconnect() {}

protected:
    QSqlError exec(const QString &statement);
};
