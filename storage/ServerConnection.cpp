/*
 * Opens, reopens and releases a named QPSQL connection, and turns its failures into ServerError
 * with the settings in use. open() starts by closing what was there and builds the connection from
 * the settings and the session's password; reopen() reuses all of that, so it needs an open()
 * before it and no close() between. The name is unique because Qt keeps its connections in one
 * list by name.
 */
#include "storage/ServerConnection.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QUuid>

namespace {

const QString Driver = QStringLiteral("QPSQL");

QString &sessionPassword()
{
    // Shared by all connections of the process. open() hands it to the driver, and reopen() goes
    // on with the one given then.
    static QString password;
    return password;
}

} // namespace

ServerConnection::ServerConnection()
    : m_name(QStringLiteral("ServerConnection-") +
             QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

ServerConnection::~ServerConnection()
{
    close();
}

bool ServerConnection::driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(Driver);
}

void ServerConnection::setPassword(const QString &password)
{
    sessionPassword() = password;
}

bool ServerConnection::hasPassword()
{
    return !sessionPassword().isEmpty();
}

ServerError ServerConnection::open(const ServerSettings &settings)
{
    close();
    m_settings = settings;
    const QString invalid = settings.invalidReason();
    if (!invalid.isEmpty())
        return ServerError(ServerError::Kind::Other, invalid);
    if (!driverAvailable())
        return ServerError(ServerError::Kind::Other,
                           QCoreApplication::translate(
                               "ServerConnection",
                               "O programa não encontrou o driver PostgreSQL do Qt (QPSQL). "
                               "Instale o pacote libqt6sql6-psql."));
    m_db = QSqlDatabase::addDatabase(Driver, m_name);
    // Host, database and user are quoted by the driver; the service name and the sslmode are
    // checked to hold nothing that could change the options around them.
    if (settings.service.isEmpty() || !settings.host.isEmpty()) {
        // With a service and no host, host and port both stay unset, so that the service's own
        // hold; a host given as well goes ahead of the service's.
        m_db.setHostName(settings.host);
        m_db.setPort(settings.port);
    }
    m_db.setDatabaseName(settings.database);
    m_db.setUserName(settings.user);
    m_db.setPassword(sessionPassword());
    QStringList options = {
        QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
        QStringLiteral("sslmode=") + settings.sslMode, QStringLiteral("application_name=Talvix"),
        // A server gone without closing the connection is noticed.
        QStringLiteral("keepalives_idle=30"), QStringLiteral("keepalives_interval=10"),
        QStringLiteral("keepalives_count=3")};
    if (!settings.service.isEmpty())
        options << QStringLiteral("service=") + settings.service;
    m_db.setConnectOptions(options.join(QLatin1Char(';')));
    if (m_db.open())
        return ServerError();
    // The error is read first, as close() lets go of the handle that holds it.
    const ServerError error = errorOf(m_db.lastError());
    close();
    return error;
}

ServerError ServerConnection::reopen()
{
    m_db.close();
    return m_db.open() ? ServerError() : errorOf(m_db.lastError());
}

void ServerConnection::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    // Qt wants no handle left on a connection when it is removed, and m_db is one.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

ServerError ServerConnection::errorOf(const QSqlError &error) const
{
    return ServerError::fromSqlError(error, m_settings);
}
