#pragma once

#include "storage/SqlConnection.h"
#include "storage/TableEngine.h"

#include <QSqlQuery>

// A table kept as an SQLite file in the data folder. Changes are told by SQLite's data_version;
// a writer's transaction is BEGIN IMMEDIATE, which waits for another writer's lock.
class SqliteEngine : public TableEngine
{
public:
    QString open(const TableDefinition &table, const QString &dir) override;
    void close() override;
    QSqlDatabase &database() override { return m_connection.database(); }
    qint64 changeCount() override;
    std::shared_ptr<IdSnapshot> snapshot() override;
    QSqlError begin() override;
    QSqlError commit() override;
    void rollback() override;
    QString errorText(const QSqlError &error) const override;
    bool isDamage(const QSqlError &error) const override;
    QString place() const override;

private:
    SqlConnection m_connection;
    QSqlQuery m_versionQuery;
    QString m_file;
};
