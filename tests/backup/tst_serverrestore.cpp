// A restore into the server is all or nothing: a damaged backup is refused, and a restore
// failing or killed half-way leaves the server's tables as they were.
#include "ServerBackupFixture.h"

namespace {

// Runs one statement on the SQLite file through a named connection. The inner block destroys the
// query and the handle before removeDatabase, which must not run while either still uses the
// connection. A failing QVERIFY leaves just this function: the test is marked as failed, but its
// caller goes on.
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

} // namespace

// Qt Test finds its hooks through the meta-object, so the fixture's set-up and clean-up functions
// are wrapped here as slots.
class TestServerRestore : public QObject, private ServerBackupFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { ServerBackupFixture::initTestCase(); }
    void init() { ServerBackupFixture::init(); }
    void cleanup() { ServerBackupFixture::cleanup(); }
    void damagedBackupRefused_data();
    void damagedBackupRefused();
    void restoreFailingHalfWay_data();
    void restoreFailingHalfWay();
    void killedRestore();
};

// Each damage is plain SQL that leaves a readable SQLite file, so it has to be found by its
// content. The trigger changes no record when it is added, so the records' sums alone would not
// show it.
void TestServerRestore::damagedBackupRefused_data()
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

void TestServerRestore::damagedBackupRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, words);
    const ServerSettings settings = newSchema();
    const QString backup = backupThenChange(settings);
    QVERIFY(!backup.isEmpty());
    // Damaged after the backup is written, so that the sums stored in it still describe the
    // earlier records.
    runSql(backup, damage);
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    // Taken after backupThenChange, so the last comparison is with the server as it stands when
    // the restore begins.
    const QStringList before = dump(settings);
    QString error;
    QVERIFY(!ServerBackup::restore(backup, connection, &error));
    QVERIFY2(error.contains(words), qPrintable(error));
    QCOMPARE(dump(settings), before);
}

void TestServerRestore::restoreFailingHalfWay_data()
{
    QTest::addColumn<int>("step");
    // Cuts before the first table, after two tables, and with just the last one left to write.
    for (int step : {0, 2, int(carriedTables().size()) - 1})
        QTest::addRow("connection lost before table %d", step) << step;
}

void TestServerRestore::restoreFailingHalfWay()
{
    QFETCH(int, step);
    const ServerSettings settings = newSchema();
    const QString backup = backupThenChange(settings);
    QVERIFY(!backup.isEmpty());
    ServerConnection connection;
    QVERIFY(!connection.open(settings).isError());
    const QStringList before = dump(settings);

    // Asked on the connection the restore will use, so that the session ended below is the
    // restore's own; finish() releases the result before the restore starts.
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
    // Without this, a restore that failed earlier for another reason would pass as one cut
    // half-way.
    QVERIFY(cut);
    QVERIFY2(error.contains("As tabelas do servidor ficaram como estavam."), qPrintable(error));
    QCOMPARE(dump(settings), before);
}

void TestServerRestore::killedRestore()
{
#ifndef SERVER_RESTORE_CHILD
    QSKIP("Only where a child program can be killed.");
#else
    const ServerSettings settings = newSchema();
    const QString backup = backupThenChange(settings);
    QVERIFY(!backup.isEmpty());
    const QStringList before = dump(settings);
    // Both rounds compare with the same dump: the first must leave the tables unchanged for the
    // second to start from the same state.
    for (int step : {1, 4}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALVIX_CHILD_PASSWORD", "senha");
        child.setProcessEnvironment(environment);
        child.start(SERVER_RESTORE_CHILD,
                    {backup, settings.host, QString::number(settings.port), settings.database,
                     settings.user, settings.schema, QString::number(step)});
        QVERIFY(child.waitForFinished(60000));
        // QProcess reports CrashExit for a program ended by a signal. A child that ran to its own
        // end, with the restore done or refused, fails here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The server ends the session of a program that is gone, and its transaction with it.
        QTRY_COMPARE_WITH_TIMEOUT(dump(settings), before, 10000);
    }
#endif
}

QTEST_GUILESS_MAIN(TestServerRestore)
#include "tst_serverrestore.moc"
