#pragma once

#include "storage/SqlConnection.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class ServerConnection;
class Store;

// A connection of its own to one of the store's tables, on which it is only read, closed when
// it goes: a read-only connection to the table's file, or a connection to the server.
class CheckTableReader
{
public:
    CheckTableReader(const Store &store, const QString &tableName);
    ~CheckTableReader();

    bool isServer() const { return m_server != nullptr; }
    // A statement giving how many tables of the name bound first there are beside the table: 0
    // or 1.
    QString tableCount() const;
    // Runs statement, in which %1 stands for the table, with values bound in order; empty with
    // the reason in error() when the table cannot be read.
    std::optional<QSqlQuery> run(const QString &statement, const QVariantList &values = {});
    QString error() const { return m_error; }

private:
    QString failure(const QString &reason) const;

    SqlConnection m_sqlite;
    QString m_sqlName;
    QString m_tableName;
    QString m_error;
    std::unique_ptr<ServerConnection> m_server;
};
