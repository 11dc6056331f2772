// Backups and copies of the register kept on a PostgreSQL server of the test's own: a backup of
// the server is the data folder's backup (same sums, restored into either), and the copy between
// folder and server carries the portfolio's tables both ways.
#include "ServerBackupFixture.h"

namespace {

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

} // namespace

class TestServerBackup : public QObject, private ServerBackupFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { ServerBackupFixture::initTestCase(); }
    void init() { ServerBackupFixture::init(); }
    void cleanup() { ServerBackupFixture::cleanup(); }
    void backupRestoresIntoEither();
    void copyCarriesPortfolioBothWays();
    void copyIsOneMoment();
};

void TestServerBackup::backupRestoresIntoEither()
{
    fillFolder();
    const QString folderBackup = m_data->home() + "/pasta.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_data->path(), folderBackup, false, Replace, &error),
             qPrintable(error));
    const ServerSettings first = newSchema();
    copyToServer(first);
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

// What another desk writes on the server while its tables are copied (as for a backup) is
// either all in the copy or not at all: never a history without its check.
void TestServerBackup::copyIsOneMoment()
{
    fillFolder();
    const ServerSettings settings = newSchema();
    copyToServer(settings);
    const QStringList before = dump(settings);
    const QString schema = settings.schema;
    const int events = int(carriedTables().indexOf("TblChRecebido_Eventos"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    bool written = false;
    const ServerError copied = RegisterCopy::copy(
        RegisterCopy::Direction::FromServer, m_data->path(), connection, true, nullptr,
        [&](int table) {
            if (table == events)
                written = m_server.exec({"WITH c AS (INSERT INTO " + schema +
                                         ".\"TblChRecebido\" (_ordem) VALUES (99) "
                                         "RETURNING _id) INSERT INTO " +
                                         schema +
                                         ".\"TblChRecebido_Eventos\" "
                                         "(cheque, \"Tipo\") SELECT _id, 'depositado' FROM c"},
                                        "registro");
        });
    QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    QVERIFY(written);
    QCOMPARE(dump(settings).size(), before.size() + 2);
    // Copied back to a fresh schema, the folder gives the register as it was before the write.
    const ServerSettings fresh = newSchema();
    copyToServer(fresh);
    QCOMPARE(dump(fresh), before);
}

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
