#pragma once

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class SqliteRows;

class TableDefinition;
class TableEngine;

// The records of one table as read, by id: fetched in small blocks as records are visited or
// shown, several blocks at once while a walk goes on, and at most about a thousand kept. A record
// that cannot be read is remembered as unreadable for as long as the cache is open.
class RecordCache
{
public:
    using Record = QVector<QVariant>;
    // A record that could not be read, at its row; damaged when the file itself is damaged there.
    struct Failure
    {
        int row = -1;
        QSqlError error;
        bool damaged = false;
    };

    explicit RecordCache(const TableDefinition *definition);
    ~RecordCache();

    // Prepares the statements that read records through the engine, which also tells whether a
    // failure means damage.
    void prepare(TableEngine &engine);
    // Forgets every record, the unreadable ones too, and the statements.
    void close();
    // Forgets the records read, to be read afresh.
    void clear();
    void forget(qint64 id) { m_cache.remove(id); }
    // The table's order changed: a walk starts anew.
    void idsChanged() { m_walkedTo = -1; }
    bool isUnreadable(qint64 id) const { return m_unreadable.contains(id); }

    // The record id at row, read with the block around it if not cached; idAt gives the id of any
    // of the rows records. Records that could not be read are added to failures. Nothing when the
    // record could not be read.
    const Record *find(int row, qint64 id, const std::function<qint64(int)> &idAt, int rows,
                       QVector<Failure> *failures);

private:
    void readBlock(int row, const std::function<qint64(int)> &idAt, int rows,
                   QVector<Failure> *failures);
    bool readRange(qint64 from, qint64 to);
    QSqlError rangeError() const;
    template <class Rows> bool cacheRows(Rows &rows);

    const TableDefinition *m_definition;
    const TableEngine *m_engine = nullptr;
    // Reused for every block read: records whose ids form one run, and any list of ids.
    QSqlQuery m_rangeQuery;
    QSqlQuery m_listQuery;
    // The run of ids read through SQLite itself, on an SQLite table: most of what a walk reads.
    std::unique_ptr<SqliteRows> m_sqliteRange;
    QHash<qint64, Record> m_cache;
    // The row after the last block read.
    int m_walkedTo = -1;
    // Records a walk has gone past, to be written over by the next ones read.
    QVector<Record> m_spare;
    QSet<qint64> m_unreadable;
};
