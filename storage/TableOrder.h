#pragma once

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <memory>

class IdSnapshot;
class TableEngine;

// The ids of a table's records in the table's order, as a cursor last read them, shared with the
// other cursors of the same file while the table stays as it is, and the position of each id.
class TableOrder
{
public:
    // Starts on the table sqlName of the open engine; nothing is read yet.
    void open(TableEngine *engine, const QString &sqlName);
    void close();

    // Whether anybody wrote to the table since its order was last read.
    bool isStale();
    // Reads the order afresh, or takes the one another cursor read of the table as it is now.
    QSqlError reload();

    int size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qint64 at(int row) const { return m_ids.at(row); }
    void insert(int row, qint64 id);
    void remove(int row);
    // The position of id; -1 when no record has it.
    int rowOf(qint64 id) const;

private:
    TableEngine *m_engine = nullptr;
    QString m_sqlName;
    std::shared_ptr<IdSnapshot> m_snapshot;
    QVector<qint64> m_ids;
    qint64 m_dataVersion = -1;
    // Position of each id, made when first asked for after the ids changed.
    mutable QHash<qint64, int> m_rowOf;
};
