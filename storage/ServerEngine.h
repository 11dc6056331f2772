#pragma once

#include "storage/ServerConnection.h"
#include "storage/TableEngine.h"

// A table kept in a schema of a PostgreSQL server. Changes are told by the table's trigger
// through LISTEN/NOTIFY, as they reach the event loop, and at once for the commits of this
// program's own cursors; a writer's transaction locks the table against other writers (not
// readers), waiting a few seconds for one that holds it.
class ServerEngine : public TableEngine
{
public:
    // With refusal, the reason the server is known to refuse this program, open() fails at once
    // with it.
    explicit ServerEngine(const ServerSettings &settings, const QString &refusal = QString());

    QString open(const TableDefinition &table, const QString &dir) override;
    void close() override;
    QSqlDatabase &database() override { return m_connection.database(); }
    qint64 changeCount() override;
    QSqlError readOrder(const QString &sqlName, RecordIds *ids) override;
    std::shared_ptr<IdSnapshot> snapshot() override { return nullptr; }
    QSqlError begin() override;
    QSqlError commit() override;
    void rollback() override;
    QString errorText(const QSqlError &error) const override;
    bool isDamage(const QSqlError &) const override { return false; }
    QString place() const override;
    bool isLost() const override { return m_lost; }
    void reconnect() override;

private:
    // Makes the open connection ready for the table's statements and changes; the reason when
    // it cannot be.
    QString prepareConnection();

    ServerSettings m_settings;
    QString m_refusal;
    ServerConnection m_connection;
    QString m_table;
    qint64 m_notified = 0;
    const TableDefinition *m_definition = nullptr;
    // A failure worded by errorText() was a lost connection: every failure a cursor meets is
    // worded there before it is reported.
    mutable bool m_lost = false;
};
