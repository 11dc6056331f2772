#pragma once

#include <QString>
#include <QStringList>

// Where the register is kept: the tables in the data folder of this computer, or on a
// PostgreSQL server. Kept in the user's own settings and read before the first table opens. The
// password is never part of it.
class ServerSettings
{
public:
    enum class Place
    {
        // The tables in the data folder, as on a single computer.
        Local,
        // The tables on a PostgreSQL server.
        Server
    };

    Place place = Place::Local;
    // A service of the user's pg_service.conf; when given, it names the server and the fields
    // below that are empty are taken from it.
    QString service;
    QString host;
    int port = DefaultPort;
    QString database;
    QString user;
    QString sslMode = QStringLiteral("prefer");
    QString schema = QStringLiteral("talvix");

    static constexpr int DefaultPort = 5432;

    // The sslmode values offered, most lenient first; "prefer" is the default.
    static QStringList sslModes();

    // The choice kept in the user's settings; the defaults when there is none.
    static ServerSettings load();
    void save() const;

    // Why these settings cannot be used to reach a server, in words for the user; the empty
    // text when they can.
    QString invalidReason() const;

    bool operator==(const ServerSettings &other) const;
};
