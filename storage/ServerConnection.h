#pragma once

#include "storage/ServerError.h"
#include "storage/ServerSettings.h"

#include <QSqlDatabase>
#include <QString>

// One connection of its own to the PostgreSQL server through Qt's QPSQL driver, released when
// the object goes. Every statement made on it must be gone before close().
class ServerConnection
{
public:
    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // A server that does not answer is given up after this long.
    static constexpr int ConnectTimeoutSeconds = 10;

    // True when Qt's PostgreSQL driver is installed.
    static bool driverAvailable();

    // The password typed for this run; it lives in memory only and is never written anywhere.
    // Without it libpq looks in the user's .pgpass (or the file PGPASSFILE names).
    static void setPassword(const QString &password);
    static bool hasPassword();

    // Connects as the settings say; on failure the error says what to check.
    ServerError open(const ServerSettings &settings);
    void close();
    // Connects again as before, on the same driver, after the connection was lost. Statements
    // prepared before must be prepared again.
    ServerError reopen();
    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase &database() { return m_db; }
    const ServerSettings &settings() const { return m_settings; }
    // What a failed statement on this connection means.
    ServerError errorOf(const QSqlError &error) const;

private:
    QString m_name;
    QSqlDatabase m_db;
    ServerSettings m_settings;
};
