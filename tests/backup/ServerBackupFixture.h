#pragma once

#include "PostgresServer.h"
#include "ReceivedCheck.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "backup/BackupFile.h"
#include "backup/ServerBackup.h"
#include "storage/CheckPortfolio.h"
#include "storage/RegisterCopy.h"
#include "storage/ServerConnection.h"
#include "storage/ServerEngine.h"
#include "storage/ServerSchema.h"
#include "storage/TableDefinition.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// What the suites of backups and copies on the server share: a PostgreSQL server the suite
// starts, a schema of its own for each use, a data folder for each case with banks, checks and
// the portfolio's data and histories, and every record of a schema as text.
class ServerBackupFixture
{
public:
    using Kind = CheckEvent::Kind;
    using Side = CheckEvent::Side;

    static constexpr BackupFile::Placement Replace = BackupFile::Placement::Replace;

    // Every table a backup carries: the three and the portfolio's beside the checks.
    static QStringList carriedTables()
    {
        QStringList names;
        for (const TableDefinition &table : TableDefinition::all()) {
            names << table.sqlName();
            for (const PortfolioTables::Table &beside : PortfolioTables::beside(table))
                names << beside.name;
        }
        return names;
    }
    static PortfolioCheck received(const QString &numero, const QString &cmc7 = QString())
    {
        return receivedCheck(numero, cmc7);
    }

    static CheckEventRecord eventOf(Kind kind, const QString &obs = QString())
    {
        CheckEventRecord event;
        event.kind = kind;
        event.data = QDate(2024, 4, 10);
        event.obs = obs;
        return event;
    }
    void initTestCase()
    {
        m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                     m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                    QStringLiteral("CREATE DATABASE registro OWNER dono")});
    }

    void init()
    {
        if (!m_serverUp)
            QSKIP(qPrintable(
                QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                m_server.error()));
        m_data = std::make_unique<TestDataDir>();
        ServerConnection::setPassword(QStringLiteral("senha"));
    }

    void cleanup() { m_data.reset(); }
    // Makes the tables in a new schema of their own on the server.
    ServerSettings newSchema()
    {
        ServerSettings settings;
        settings.place = ServerSettings::Place::Server;
        settings.host = m_server.host();
        settings.port = m_server.port();
        settings.database = QStringLiteral("registro");
        settings.user = QStringLiteral("dono");
        settings.schema = QStringLiteral("copia%1").arg(++m_schemas);
        ServerConnection connection;
        const ServerError opened = connection.open(settings);
        if (opened.isError())
            qWarning("%s", qPrintable(opened.text()));
        const ServerError created = ServerSchema::create(connection);
        if (created.isError())
            qWarning("%s", qPrintable(created.text()));
        return settings;
    }

    // Banks, issued and received checks in the data folder, with the portfolio's data and
    // histories.
    void fillFolder()
    {
        TableContents::fill("TblBanco.DB",
                            {{{"Codigo", 1}, {"Nome", "Banco Um"}, {"Obs", "linha 1\nlinha 2"}},
                             {{"Codigo", 3}, {"Nome", "Caixa Econômica"}, {"Endereço", "Rua Ç"}},
                             {{"Nome", "sem código"}}});
        TableContents::fill("TblChEmitido.DB", {{{"Codigo", 10},
                                                 {"Banco", "Banco Um"},
                                                 {"Emissao", QDate(2026, 12, 22)},
                                                 {"Valor", 1500.5},
                                                 {"Nominal", "José; \"Zé\""},
                                                 {"Dia", "22"}}});
        TableContents::fill("TblChRecebido.DB", {{{"Valor", 0.01}, {"Nominal", "Maria"}}});
        QString error;
        CheckPortfolio receivedChecks(Side::Recebido);
        QVERIFY2(receivedChecks.open(m_data->path(), &error), qPrintable(error));
        qint64 id = 0;
        QVERIFY2(receivedChecks.addReceived(received("852046", "001235990188520465600003041662"),
                                            &id, &error),
                 qPrintable(error));
        QVERIFY2(receivedChecks.record({id}, eventOf(Kind::Depositado, "conta 1"), &error),
                 qPrintable(error));
        CheckPortfolio issued(Side::Emitido);
        QVERIFY2(issued.open(m_data->path(), &error), qPrintable(error));
        QList<PortfolioCheck> checks;
        QVERIFY(issued.checks(&checks, &error));
        QVERIFY2(issued.record({checks.first().id}, eventOf(Kind::Compensado), &error),
                 qPrintable(error));
    }

    // Every record of every table carried, in the order of its key, as the server gives them.
    QStringList dump(const ServerSettings &settings)
    {
        ServerConnection connection;
        if (connection.open(settings).isError())
            return {QStringLiteral("no connection")};
        QStringList rows;
        for (const QString &table : carriedTables()) {
            QSqlQuery query(connection.database());
            if (!query.exec(QStringLiteral("SELECT * FROM \"%1\".\"%2\" ORDER BY 1")
                                .arg(settings.schema, table))) {
                rows << table + ": " + query.lastError().text();
                continue;
            }
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << (query.isNull(i)
                                   ? QStringLiteral("null")
                                   : QStringLiteral("%1:%2").arg(query.value(i).typeName(),
                                                                 query.value(i).toString()));
                rows << table + ": " + values.join(QStringLiteral(" | "));
            }
        }
        return rows;
    }

    // A backup of the server at settings, written to name in the test's home.
    QString serverBackup(const ServerSettings &settings, const QString &name)
    {
        ServerConnection connection;
        if (connection.open(settings).isError())
            return QString();
        const QString file = m_data->home() + QLatin1Char('/') + name;
        QString error;
        if (!ServerBackup::write(connection, file, false, Replace, &error)) {
            qWarning("%s", qPrintable(error));
            return QString();
        }
        return file;
    }

    // The folder's tables copied to the schema at settings, replacing what it holds.
    void copyToServer(const ServerSettings &settings)
    {
        ServerConnection connection;
        QVERIFY(!connection.open(settings).isError());
        const ServerError copied =
            RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, true);
        QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    }

    // A schema holding the folder's tables, a backup of it and then more records on it, which a
    // restore of the backup would take away. The backup's name; empty when it was not written.
    QString backupThenChange(const ServerSettings &settings)
    {
        fillFolder();
        copyToServer(settings);
        const QString backup = serverBackup(settings, "servidor.backup");
        TableContents::fill("TblBanco.DB", {{{"Nome", "depois da cópia"}}});
        TableContents::fill("TblChRecebido.DB", {{{"Nominal", "depois da cópia"}}});
        copyToServer(settings);
        return backup;
    }

    PostgresServer m_server;
    bool m_serverUp = false;
    std::unique_ptr<TestDataDir> m_data;
    int m_schemas = 0;
};
