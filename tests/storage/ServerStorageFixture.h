#pragma once

#include "PostgresServer.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/ServerSettings.h"

#include <QtTest>

using Kind = ServerError::Kind;

// The files libpq reads from the user's home: passwords, services and the certificate that
// verifies the server.
inline const QString PgPass = QStringLiteral(".pgpass");
inline const QString ServiceFile = QStringLiteral(".pg_service.conf");
inline const QString RootCertificate = QStringLiteral(".postgresql/root.crt");

// Base of the suites of the server's settings, connection and schema, against a server of the
// suite's own. The owner "dono" owns the database "registro"; "caixa" may only connect to it.
class ServerStorageFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every suite has a temporary home: libpq's own files of the user are looked for there.
        QVERIFY(QDir().mkpath(QDir::home().filePath(QStringLiteral(".postgresql"))));
        if (!ServerConnection::driverAvailable())
            QSKIP("O driver QPSQL do Qt não está instalado (pacote libqt6sql6-psql).");
        if (!m_server.start())
            QSKIP(qPrintable(
                QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                m_server.error()));
        QVERIFY2(m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha-do-dono'"),
                                QStringLiteral("CREATE ROLE caixa LOGIN PASSWORD 'senha-do-caixa'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono"),
                                QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")}),
                 qPrintable(m_server.error()));
    }

    void init()
    {
        ServerConnection::setPassword(QString());
        for (const QString &name : {PgPass, ServiceFile, RootCertificate})
            QFile::remove(file(name));
    }

protected:
    ServerSettings settings(const QString &user, const QString &schema = QStringLiteral("talvix"))
    {
        ServerSettings settings;
        settings.place = ServerSettings::Place::Server;
        settings.host = m_server.host();
        settings.port = m_server.port();
        settings.database = QStringLiteral("registro");
        settings.user = user;
        settings.schema = schema;
        return settings;
    }

    // Makes the three tables as "dono" in a schema of the given name.
    void makeTables(const QString &schema)
    {
        ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
        ServerConnection connection;
        const ServerError opened = connection.open(settings(QStringLiteral("dono"), schema));
        QVERIFY2(!opened.isError(), qPrintable(opened.text()));
        const ServerError created = ServerSchema::create(connection);
        QVERIFY2(!created.isError(), qPrintable(created.text()));
    }

    static QString file(const QString &name) { return QDir::home().filePath(name); }

    PostgresServer m_server;
};
