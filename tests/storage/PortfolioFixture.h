#pragma once

#include "PostgresServer.h"
#include "TestDataDir.h"
#include "storage/CheckPortfolio.h"
#include "storage/ServerConnection.h"
#include "storage/ServerEngine.h"
#include "storage/ServerSchema.h"
#include "storage/SqlConnection.h"
#include "storage/TableCursor.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// What the portfolio's suites share: a data folder for each case, and for the cases whose row
// is named "postgresql…" a schema of their own on a PostgreSQL server the suite starts, where
// the portfolio and the cursors of the case go.
class PortfolioFixture
{
public:
    using Kind = CheckEvent::Kind;
    using Side = CheckEvent::Side;

    // Rows named after the engine; init() sets it up.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QString("sqlite");
        QTest::newRow("postgresql") << QString("postgresql");
    }
    static bool onServer()
    {
        return QString(QTest::currentDataTag()).startsWith(QLatin1String("postgresql"));
    }

    void initTestCase()
    {
        m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                     m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                    QStringLiteral("CREATE DATABASE registro OWNER dono")});
    }
    // A new data folder; on the server (or when server is set) a new schema with the tables.
    void init(bool server = false)
    {
        m_dir = std::make_unique<TestDataDir>();
        if (!onServer() && !server)
            return;
        if (!m_serverUp)
            QSKIP(qPrintable(
                QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                m_server.error()));
        m_settings.place = ServerSettings::Place::Server;
        m_settings.host = m_server.host();
        m_settings.port = m_server.port();
        m_settings.database = QStringLiteral("registro");
        m_settings.user = QStringLiteral("dono");
        m_settings.schema = QStringLiteral("carteira%1").arg(++m_schemas);
        ServerConnection::setPassword(QStringLiteral("senha"));
        ServerConnection connection;
        QVERIFY(!connection.open(m_settings).isError());
        const ServerError created = ServerSchema::create(connection);
        QVERIFY2(!created.isError(), qPrintable(created.text()));
        TableEngine::useServer(m_settings);
    }
    void cleanup()
    {
        TableEngine::useServer(std::nullopt);
        m_dir.reset();
    }

    std::unique_ptr<CheckPortfolio> opened(Side side = Side::Recebido)
    {
        auto portfolio = std::make_unique<CheckPortfolio>(side);
        QString error;
        const bool open = onServer() ? portfolio->open(std::make_unique<ServerEngine>(m_settings),
                                                       QString(), &error)
                                     : portfolio->open(m_dir->path(), &error);
        if (!open)
            qWarning("%s", qPrintable(error));
        return portfolio;
    }
    // The received checks' data rows kept by the portfolio, on the case's engine.
    int dataRows()
    {
        if (onServer()) {
            ServerConnection server;
            QSqlQuery query(server.open(m_settings).isError() ? QSqlDatabase() : server.database());
            query.exec(QString("SELECT count(*) FROM \"%1\".\"TblChRecebido_Dados\"")
                           .arg(m_settings.schema));
            return query.next() ? query.value(0).toInt() : -1;
        }
        SqlConnection connection;
        if (!connection.open(m_dir->file("TblChRecebido.DB"), SqlConnection::Mode::ReadOnly))
            return -1;
        QSqlQuery query(connection.database());
        query.exec("SELECT count(*) FROM TblChRecebido_Dados");
        return query.next() ? query.value(0).toInt() : -1;
    }
    qint64 add(CheckPortfolio &portfolio, const PortfolioCheck &check)
    {
        qint64 id = 0;
        QString error;
        if (!portfolio.addReceived(check, &id, &error))
            qWarning("%s", qPrintable(error));
        return id;
    }
    // A check kept through the table alone, as its own window keeps it; its id.
    qint64 keptWithoutData()
    {
        TableCursor cursor("TblChRecebido.DB");
        cursor.setDatabaseName(m_dir->path());
        if (!cursor.open() || !cursor.append() || !cursor.setValue("Valor", 75.0) ||
            !cursor.setValue("Banco", "Itaú") || !cursor.post())
            qWarning("the check was not kept");
        QList<PortfolioCheck> checks;
        QString error;
        opened()->checks(&checks, &error);
        return checks.isEmpty() ? 0 : checks.last().id;
    }
    CheckEvent::Last lastOf(CheckPortfolio &portfolio, qint64 id)
    {
        QList<PortfolioCheck> checks;
        QString error;
        portfolio.checks(&checks, &error);
        for (const PortfolioCheck &check : checks) {
            if (check.id == id)
                return check.last;
        }
        return std::nullopt;
    }

    static PortfolioCheck received(const QString &numero, const QString &cmc7 = QString())
    {
        PortfolioCheck check;
        check.codigo = numero.toInt();
        check.banco = "Banco do Brasil";
        check.agencia = "2359";
        check.conta = "304166";
        check.emissao = QDate(2024, 3, 1);
        check.bomPara = QDate(2024, 4, 10);
        check.valor = 150.25;
        check.data = {
            "Maria da Conceição", "529.982.247-25", "(11) 3333-4444", numero, "001", cmc7};
        return check;
    }
    static CheckEventRecord eventOf(Kind kind, QDate date = QDate(2024, 4, 10))
    {
        CheckEventRecord event;
        event.kind = kind;
        event.data = date;
        return event;
    }

    std::unique_ptr<TestDataDir> m_dir;
    PostgresServer m_server;
    bool m_serverUp = false;
    ServerSettings m_settings;
    int m_schemas = 0;
};
