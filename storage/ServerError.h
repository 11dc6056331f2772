#pragma once

#include <QString>

class QSqlError;
class ServerSettings;

// A failure in reaching or using the PostgreSQL server, as a value: what went wrong and the
// text for the user, in Portuguese, naming what to check, with the server's own words after it.
class ServerError
{
public:
    enum class Kind
    {
        None,
        // No server answered at the address and port given (or the service's), in time.
        Unreachable,
        // The service is not in the user's pg_service.conf.
        UnknownService,
        // The server wants a password and none was given nor found in .pgpass.
        PasswordNeeded,
        WrongPassword,
        // TLS was wanted by one side and refused by the other, or the server's certificate
        // could not be verified.
        TlsRefused,
        // The server refused the user this connection, database, schema or table.
        PermissionDenied,
        UnknownDatabase,
        // The connection broke while the program was using it.
        ConnectionLost,
        // Another program held the table for writing longer than the wait for it.
        InUse,
        // The server refused a statement for another reason.
        Other
    };

    ServerError() = default;
    ServerError(Kind kind, const QString &text);

    // What a failure of the driver means, by the server's error code where there is one and by
    // libpq's and the server's words where there is none (a connection that failed).
    static ServerError fromSqlError(const QSqlError &error, const ServerSettings &settings);

    bool isError() const { return m_kind != Kind::None; }
    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }

private:
    Kind m_kind = Kind::None;
    QString m_text;
};
