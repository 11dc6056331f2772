// Backups and copies of the register kept on a PostgreSQL server of the test's own: a backup of
// the server is the data folder's backup (same sums, restored into either), a restore into the
// server is all or nothing (a damaged backup refused, a restore failing or killed half-way
// leaving the server's tables as they were), and the copy between folder and server carries the
// portfolio's tables both ways.
#include "PostgresServer.h"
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

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

namespace {

const BackupFile::Placement Replace = BackupFile::Placement::Replace;

// Every table a backup carries: the three and the portfolio's beside the checks.
QStringList carriedTables()
{
    QStringList names;
    for (const TableDefinition &table : TableDefinition::all()) {
        names << table.sqlName();
        for (const PortfolioTables::Table &beside : PortfolioTables::beside(table))
            names << beside.name;
    }
    return names;
}

// What a backup says of each table it holds: its records and their sum.
QStringList sums(const QString &file)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sums");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query("SELECT tabela, registros, soma FROM TalvixTabela ORDER BY tabela", db);
            while (query.next())
                rows << query.value(0).toString() + " " + query.value(1).toString() + " " +
                            query.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase("sums");
    return rows;
}

void runSql(const QString &file, const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("edit");
}

PortfolioCheck received(const QString &numero, const QString &cmc7)
{
    PortfolioCheck check;
    check.codigo = numero.toInt();
    check.banco = "Banco do Brasil";
    check.agencia = "2359";
    check.conta = "304166";
    check.emissao = QDate(2024, 3, 1);
    check.bomPara = QDate(2024, 4, 10);
    check.valor = 150.25;
    check.data = {"Maria da Conceição", "529.982.247-25", "(11) 3333-4444", numero, "001", cmc7};
    return check;
}

CheckEventRecord eventOf(Kind kind, const QString &obs = QString())
{
    CheckEventRecord event;
    event.kind = kind;
    event.data = QDate(2024, 4, 10);
    event.obs = obs;
    return event;
}

} // namespace

class TestServerBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backupRestoresIntoEither();
    void damagedBackupRefused_data();
    void damagedBackupRefused();
    void restoreFailingHalfWay_data();
    void restoreFailingHalfWay();
    void killedRestore();
    void copyCarriesPortfolioBothWays();

private:
    // Makes the tables in a new schema of their own on the server.
    ServerSettings newSchema();
    // Banks, issued and received checks in the data folder, with the portfolio's data and
    // histories.
    void fillFolder();
    // Every record of every table carried, in the order of its key, as the server gives them.
    QStringList dump(const ServerSettings &settings);
    // A backup of the server at settings, written to name in the test's home.
    QString serverBackup(const ServerSettings &settings, const QString &name);

    PostgresServer m_server;
    bool m_serverUp = false;
    std::unique_ptr<TestDataDir> m_data;
    int m_schemas = 0;
};

void TestServerBackup::initTestCase()
{
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
}

void TestServerBackup::init()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    m_data = std::make_unique<TestDataDir>();
    ServerConnection::setPassword(QStringLiteral("senha"));
}

void TestServerBackup::cleanup()
{
    m_data.reset();
}

ServerSettings TestServerBackup::newSchema()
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

void TestServerBackup::fillFolder()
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
    QVERIFY2(receivedChecks.addReceived(received("852046", "001235990188520465600003041662"), &id,
                                        &error),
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

QStringList TestServerBackup::dump(const ServerSettings &settings)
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

QString TestServerBackup::serverBackup(const ServerSettings &settings, const QString &name)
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

void TestServerBackup::backupRestoresIntoEither()
{
    fillFolder();
    const QString folderBackup = m_data->home() + "/pasta.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_data->path(), folderBackup, false, Replace, &error),
             qPrintable(error));
    const ServerSettings first = newSchema();
    {
        ServerConnection connection;
        QVERIFY(!connection.open(first).isError());
        const ServerError copied = RegisterCopy::copy(RegisterCopy::Direction::ToServer,
                                                      m_data->path(), connection, false);
        QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    }
    const QStringList onServer = dump(first);
    // Banks, issued checks and their history, received checks, their history and data.
    QCOMPARE(onServer.size(), 3 + 1 + 1 + 2 + 1 + 1);

    // The server's backup is the folder's: a whole backup of ours with the same sums.
    const QString backup = serverBackup(first, "servidor.backup");
    QVERIFY(!backup.isEmpty());
    const std::optional<BackupInfo> info = BackupFile::read(backup, &error);
    QVERIFY2(info, qPrintable(error));
    QVERIFY(info->verified);
    QCOMPARE(info->counts, QList<int>({3, 1, 2}));
    QCOMPARE(sums(backup), sums(folderBackup));
    QCOMPARE(sums(backup).size(), carriedTables().size());

    // Restored into a data folder it gives the same tables again.
    QTemporaryDir other;
    QVERIFY2(BackupFile::restore(backup, other.path(), &error), qPrintable(error));
    const QString again = m_data->home() + "/outra.backup";
    QVERIFY2(BackupFile::write(other.path(), again, false, Replace, &error), qPrintable(error));
    QCOMPARE(sums(again), sums(backup));

    // Restored into a fresh schema every table is as on the first, ids and order included;
    // and the folder's backup restores into the server alike.
    const ServerSettings second = newSchema();
    ServerConnection connection;
    QVERIFY(!connection.open(second).isError());
    QVERIFY2(ServerBackup::restore(backup, connection, &error), qPrintable(error));
    QCOMPARE(dump(second), onServer);
    QVERIFY2(ServerBackup::restore(folderBackup, connection, &error), qPrintable(error));
    QCOMPARE(dump(second), onServer);

    // Records made on the server after a restore get ids of their own.
    CheckPortfolio portfolio(Side::Recebido);
    QVERIFY2(portfolio.open(std::make_unique<ServerEngine>(second), QString(), &error),
             qPrintable(error));
    qint64 id = 0;
    QVERIFY2(portfolio.addReceived(received("852047", QString()), &id, &error), qPrintable(error));
    QVERIFY2(portfolio.record({id}, eventOf(Kind::Depositado), &error), qPrintable(error));
}

void TestServerBackup::damagedBackupRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("words");
    QTest::newRow("a record changed")
        << "UPDATE TblBanco SET Nome = 'Banco Dois' WHERE Codigo = 1"
        << "foi alterada ou está danificada: os registros de TblBanco.DB não conferem";
    QTest::newRow("a history changed")
        << "UPDATE TblChRecebido_Eventos SET Obs = 'conta 2'"
        << "os registros de TblChRecebido_Eventos de TblChRecebido.DB não conferem";
    QTest::newRow("a trigger added")
        << "CREATE TRIGGER apaga AFTER UPDATE ON TblBanco BEGIN DELETE FROM TblBanco; END"
        << "um gatilho (trigger) apaga";
}

void TestServerBackup::damagedBackupRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, words);
    fillFolder();
    const ServerSettings settings = newSchema();
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    QVERIFY(
        !RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, false)
             .isError());
    const QString backup = serverBackup(settings, "servidor.backup");
    QVERIFY(!backup.isEmpty());
    runSql(backup, damage);
    // The server holds something else by now; the refused restore leaves it so.
    TableContents::fill("TblBanco.DB", {{{"Nome", "depois da cópia"}}});
    QVERIFY(!RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, true)
                 .isError());
    const QStringList before = dump(settings);
    QString error;
    QVERIFY(!ServerBackup::restore(backup, connection, &error));
    QVERIFY2(error.contains(words), qPrintable(error));
    QCOMPARE(dump(settings), before);
}

void TestServerBackup::restoreFailingHalfWay_data()
{
    QTest::addColumn<int>("step");
    for (int step : {0, 2, int(carriedTables().size()) - 1})
        QTest::addRow("connection lost before table %d", step) << step;
}

void TestServerBackup::restoreFailingHalfWay()
{
    QFETCH(int, step);
    fillFolder();
    const ServerSettings settings = newSchema();
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    QVERIFY(
        !RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, false)
             .isError());
    const QString backup = serverBackup(settings, "servidor.backup");
    QVERIFY(!backup.isEmpty());
    TableContents::fill("TblBanco.DB", {{{"Nome", "depois da cópia"}}});
    TableContents::fill("TblChRecebido.DB", {{{"Nominal", "depois da cópia"}}});
    QVERIFY(!RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, true)
                 .isError());
    const QStringList before = dump(settings);

    QSqlQuery pid(connection.database());
    QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
    const QString backend = pid.value(0).toString();
    pid.finish();
    QString error;
    bool cut = false;
    QVERIFY(!ServerBackup::restore(backup, connection, &error, [&](int table) {
        if (table != step)
            return;
        // Waits until the server has ended the restore's session.
        cut = m_server.exec({"SELECT pg_terminate_backend(" + backend + ", 10000)"}, "registro");
    }));
    QVERIFY(cut);
    QVERIFY2(error.contains("As tabelas do servidor ficaram como estavam."), qPrintable(error));
    QCOMPARE(dump(settings), before);
}

void TestServerBackup::killedRestore()
{
#ifndef SERVER_RESTORE_CHILD
    QSKIP("Only where a child program can be killed.");
#else
    fillFolder();
    const ServerSettings settings = newSchema();
    {
        ServerConnection connection;
        QVERIFY(!connection.open(settings).isError());
        QVERIFY(!RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection,
                                    false)
                     .isError());
    }
    const QString backup = serverBackup(settings, "servidor.backup");
    QVERIFY(!backup.isEmpty());
    {
        ServerConnection connection;
        QVERIFY(!connection.open(settings).isError());
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(
            QStringLiteral("DELETE FROM \"%1\".\"TblChRecebido\"").arg(settings.schema)));
    }
    const QStringList before = dump(settings);
    for (int step : {1, 4}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALVIX_CHILD_PASSWORD", "senha");
        child.setProcessEnvironment(environment);
        child.start(SERVER_RESTORE_CHILD,
                    {backup, settings.host, QString::number(settings.port), settings.database,
                     settings.user, settings.schema, QString::number(step)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The server ends the session of a program that is gone, and its transaction with it.
        QTRY_COMPARE_WITH_TIMEOUT(dump(settings), before, 10000);
    }
#endif
}

void TestServerBackup::copyCarriesPortfolioBothWays()
{
    fillFolder();
    const ServerSettings settings = newSchema();
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    ServerError copied =
        RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, false);
    QVERIFY2(!copied.isError(), qPrintable(copied.text()));

    // On the server the portfolio finds the check's data and history, and writes on.
    QString error;
    CheckPortfolio there(Side::Recebido);
    QVERIFY2(there.open(std::make_unique<ServerEngine>(settings), QString(), &error),
             qPrintable(error));
    QList<PortfolioCheck> checks;
    QVERIFY2(there.checks(&checks, &error), qPrintable(error));
    QCOMPARE(checks.size(), 2);
    const PortfolioCheck check = checks.last();
    QCOMPARE(check.data, received("852046", "001235990188520465600003041662").data);
    QCOMPARE(check.last, CheckEvent::Last(Kind::Depositado));
    QVERIFY2(there.record({check.id}, eventOf(Kind::Devolvido, "no servidor"), &error),
             qPrintable(error));
    CheckPortfolio issuedThere(Side::Emitido);
    QVERIFY2(issuedThere.open(std::make_unique<ServerEngine>(settings), QString(), &error),
             qPrintable(error));
    QVERIFY(issuedThere.checks(&checks, &error));
    QCOMPARE(checks.first().last, CheckEvent::Last(Kind::Compensado));

    // And back: the folder's portfolio has both events and the data.
    copied =
        RegisterCopy::copy(RegisterCopy::Direction::FromServer, m_data->path(), connection, true);
    QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    CheckPortfolio here(Side::Recebido);
    QVERIFY2(here.open(m_data->path(), &error), qPrintable(error));
    QList<CheckEventRecord> events;
    QVERIFY2(here.history(check.id, &events, &error), qPrintable(error));
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).obs, QStringLiteral("conta 1"));
    QCOMPARE(events.at(1).kind, Kind::Devolvido);
    QCOMPARE(events.at(1).obs, QStringLiteral("no servidor"));
    QVERIFY(here.checks(&checks, &error));
    QCOMPARE(checks.last().data, check.data);

    // A folder whose check files have no portfolio tables yet copies to the server too.
    m_data = std::make_unique<TestDataDir>();
    TableContents::fill("TblBanco.DB", {{{"Nome", "só bancos"}}});
    copied =
        RegisterCopy::copy(RegisterCopy::Direction::ToServer, m_data->path(), connection, true);
    QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    QCOMPARE(dump(settings).size(), 1);
}

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
