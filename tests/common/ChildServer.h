#pragma once

#include "storage/ServerConnection.h"
#include "storage/ServerSettings.h"

#include <QStringList>

// The server a child program of the tests is pointed at: host, port, database, user and schema
// as five arguments from first on, the password in TALVIX_CHILD_PASSWORD (kept for the run).
inline ServerSettings childServer(const QStringList &arguments, int first)
{
    ServerSettings settings;
    settings.place = ServerSettings::Place::Server;
    settings.host = arguments.at(first);
    settings.port = arguments.at(first + 1).toInt();
    settings.database = arguments.at(first + 2);
    settings.user = arguments.at(first + 3);
    settings.schema = arguments.at(first + 4);
    ServerConnection::setPassword(qEnvironmentVariable("TALVIX_CHILD_PASSWORD"));
    return settings;
}
