#pragma once

#include "PostgresServer.h"
#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// The engine a suite's cases run on, as CTest chooses it through TALVIX_TEST_ENGINE: the
// tables in the case's data folder (SQLite, the default), or with "postgresql" the tables on a
// throw-away PostgreSQL server the suite starts once, each case in a schema of its own made by
// the program's ServerSchema::create. The cursors reach it as the program's do, through the
// store set with Store::setCurrent. Statements of another program go to the same
// tables either way, with the table and field names quoted, as both engines read them.
class EngineFixture
{
public:
    static bool onServer()
    {
        return qEnvironmentVariable("TALVIX_TEST_ENGINE") == QLatin1String("postgresql");
    }

    // For initTestCase: starts the server when the suite runs on it. The reason the server
    // cannot be used, for the suite's QSKIP; the empty text when the engine is ready.
    QString start()
    {
        if (!onServer())
            return QString();
        if (!ServerConnection::driverAvailable())
            return QStringLiteral("O driver QPSQL do Qt não está instalado (libqt6sql6-psql).");
        m_server = std::make_unique<PostgresServer>();
        if (!m_server->start() ||
            !m_server->exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                             QStringLiteral("CREATE DATABASE registro OWNER dono")}))
            return QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                   m_server->error();
        ServerConnection::setPassword(QStringLiteral("senha"));
        return QString();
    }

    // For init: on the server, the three empty tables in a new schema, used by the cursors
    // made from now on. Nothing on SQLite, where the case's data folder holds them.
    void init()
    {
        if (!m_server)
            return;
        ServerSettings settings;
        settings.place = ServerSettings::Place::Server;
        settings.host = m_server->host();
        settings.port = m_server->port();
        settings.database = QStringLiteral("registro");
        settings.user = QStringLiteral("dono");
        settings.schema = QStringLiteral("caso%1").arg(++m_schemas);
        ServerConnection connection;
        const ServerError opened = connection.open(settings);
        QVERIFY2(!opened.isError(), qPrintable(opened.text()));
        const ServerError created = ServerSchema::create(connection);
        QVERIFY2(!created.isError(), qPrintable(created.text()));
        Store::setCurrent(Store(settings));
    }

    // For cleanup: the data folder's tables again.
    void cleanup() { Store::setCurrent(Store()); }

    PostgresServer *server() const { return m_server.get(); }
    QString schema() const { return QStringLiteral("caso%1").arg(m_schemas); }

    // A connection of the test's own to table, as another program would hold one, open unless
    // it failed; removed with QSqlDatabase::removeDatabase(name) once its queries are gone.
    QSqlDatabase connection(const QString &name, const QString &table) const
    {
        if (!m_server) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(tableFile(table));
            db.open();
            return db;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(m_server->socketDir());
        db.setPort(m_server->port());
        db.setUserName(PostgresServer::superuser());
        db.setDatabaseName(QStringLiteral("registro"));
        if (db.open())
            QSqlQuery(db).exec(searchPath());
        return db;
    }

    // The statements by which another program takes table for itself until it ends its
    // transaction: nobody else writes, and on SQLite nobody reads either.
    QStringList exclusiveLock(const QString &sqlName) const
    {
        if (!m_server)
            return {QStringLiteral("BEGIN EXCLUSIVE")};
        return {QStringLiteral("BEGIN"),
                QStringLiteral("LOCK TABLE \"%1\" IN EXCLUSIVE MODE").arg(sqlName)};
    }

    // Runs statements on table through a connection of the test's own and gives the rows of
    // the last one, each as a list of its values; a failing statement ends the test program.
    QList<QVariantList> sql(const QString &table, const QStringList &statements) const
    {
        QList<QVariantList> rows;
        {
            QSqlDatabase db = connection(QStringLiteral("EngineFixture"), table);
            if (!db.isOpen())
                qFatal("%s", qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement))
                    qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            }
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i);
                rows << row;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("EngineFixture"));
        return rows;
    }

    // Runs statements on table in another program, each committed on its own: psql on the
    // server, the program sqlChild (tests/storage/sqlchild.cpp) on SQLite.
    void otherProgram(const QString &sqlChild, const QString &table, const QStringList &statements)
    {
        if (m_server) {
            QVERIFY2(
                m_server->psql(QStringList{searchPath()} + statements, QStringLiteral("registro")),
                qPrintable(m_server->error()));
            return;
        }
        QProcess child;
        child.start(sqlChild, QStringList{tableFile(table)} + statements);
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
    }

private:
    static QString tableFile(const QString &table)
    {
        return DatabaseDirectory::tableFile(DatabaseDirectory::path(), table);
    }
    QString searchPath() const { return QStringLiteral("SET search_path TO ") + schema(); }

    std::unique_ptr<PostgresServer> m_server;
    int m_schemas = 0;
};

// Compares what a cursor shows after another program's change: on the server the change is told
// through the event loop (the table's NOTIFY), which is waited for; SQLite's file tells it at
// once, so no wait is given there.
#define COMPARE_AFTER_NOTICE(actual, expected)                                                     \
    do {                                                                                           \
        if (EngineFixture::onServer())                                                             \
            QTRY_COMPARE(actual, expected);                                                        \
        else                                                                                       \
            QCOMPARE(actual, expected);                                                            \
    } while (false)
