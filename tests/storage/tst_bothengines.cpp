// What only the server has, on a PostgreSQL server of the test's own: the server gone during a
// post, the register copied from the data folder to the server and back, and two programs on
// one server. The cursor's behaviour on both engines is in the tst_tablecursor suites.
#include "PostgresServer.h"
#include "TestDataDir.h"
#include "core/Money.h"
#include "storage/RegisterCopy.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableEngine.h"

#include <QProcess>
#include <QtTest>

#include <memory>

using Kind = PostOutcome::Kind;

// Exercises cursors, schema creation and the register copy against real servers. One server is
// started for the whole suite; the two cases that stop a server start their own, so the shared one
// stays up for the others. useNewSchema() makes empty tables and points Store at them, which
// decides where cursors opened afterwards read and write, so it must come before them. cleanup()
// returns Store to its default, the case's data folder.
class TestBothEngines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void serverGoneDuringPost();
    void serverRestarted();
    void registerMovesThereAndBack();
    void twoProgramsOnOneServer();

private:
    // Makes the tables in a schema of their own on the server, and makes it the cursors'.
    void useNewSchema(PostgresServer &server);
    // One bank, "Banco A" of Rua A, written and found again.
    void writeBank(TableCursor &cursor);

    PostgresServer m_server;
    // Stays false when the driver is missing, the server does not start or its role and database
    // cannot be made. The cases look at it and skip themselves.
    bool m_serverUp = false;
    std::unique_ptr<TestDataDir> m_data;
    // The schema made last, kept for the SQL run past the cursors and for the arguments of the
    // child program.
    QString m_schema;
    // Never reset between cases, because the shared server keeps the schemas of earlier ones.
    int m_schemas = 0;
};

void TestBothEngines::initTestCase()
{
    // The order matters: the statements can run only on a server that has started, and && stops at
    // the first step that fails.
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
}

void TestBothEngines::useNewSchema(PostgresServer &server)
{
    // The counter goes up before use, so the first call makes "caso1" and the second "caso2", and
    // no case finds the tables of another.
    m_schema = QStringLiteral("caso%1").arg(++m_schemas);
    ServerSettings settings;
    settings.place = ServerSettings::Place::Server;
    settings.host = server.host();
    settings.port = server.port();
    settings.database = QStringLiteral("registro");
    settings.user = QStringLiteral("dono");
    settings.schema = m_schema;
    // The settings carry no password; it is set separately, before the connection is opened.
    ServerConnection::setPassword(QStringLiteral("senha"));
    ServerConnection connection;
    const ServerError opened = connection.open(settings);
    QVERIFY2(!opened.isError(), qPrintable(opened.text()));
    const ServerError created = ServerSchema::create(connection);
    QVERIFY2(!created.isError(), qPrintable(created.text()));
    // Reached only once the tables exist: a failed check above returns first and leaves Store as
    // it was.
    Store::setCurrent(Store(settings));
}

void TestBothEngines::init()
{
    m_data = std::make_unique<TestDataDir>();
}

void TestBothEngines::cleanup()
{
    // Without this the next case's cursors would still go to the server.
    // registerMovesThereAndBack() counts on starting in the data folder.
    Store::setCurrent(Store());
    m_data.reset();
}

// Writes to whichever store is current, the folder or the server. The cursor is left on the new
// bank, so callers can go straight on to edit().
void TestBothEngines::writeBank(TableCursor &cursor)
{
    QVERIFY2(cursor.open(), qPrintable(cursor.lastError()));
    QVERIFY(cursor.append());
    QVERIFY(cursor.setValue("Nome", "Banco A"));
    QVERIFY(cursor.setValue("Endereço", "Rua A"));
    QVERIFY(cursor.post());
}

void TestBothEngines::serverGoneDuringPost()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    PostgresServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // The same role, password and database as on the shared server, since useNewSchema() logs on
    // with them whichever server it is given.
    QVERIFY(server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                         QStringLiteral("CREATE DATABASE registro OWNER dono")}));
    useNewSchema(server);
    TableCursor cursor(QStringLiteral("TblBanco.DB"));
    writeBank(cursor);
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue("Cidade", "Maringá"));
    // The server goes while the record is in edit with a value already set, so the post is what
    // meets the loss.
    server.stop(true);
    const PostOutcome outcome = cursor.post();
    QCOMPARE(outcome.kind, Kind::Failed);
    QVERIFY2(outcome.error.contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(outcome.error));
    // A failed post must not cost the user what was typed: the record is still in edit and holds
    // the new city.
    QCOMPARE(cursor.state(), TableCursor::Edit);
    QCOMPARE(cursor.value("Cidade").toString(), QStringLiteral("Maringá"));
}

// After the server was stopped and started again, the first post or read meets the lost
// connection and says so, the record staying in edit; the next one connects again and works.
void TestBothEngines::serverRestarted()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    PostgresServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                         QStringLiteral("CREATE DATABASE registro OWNER dono")}));
    useNewSchema(server);
    TableCursor cursor(QStringLiteral("TblBanco.DB"));
    writeBank(cursor);
    // Opened before the restart, so that this cursor too has a lost connection to meet later.
    TableCursor reader(QStringLiteral("TblBanco.DB"));
    QVERIFY(reader.open());
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue("Cidade", "Maringá"));
    server.stop();
    QVERIFY2(server.restart(), qPrintable(server.log()));

    const PostOutcome lost = cursor.post();
    QCOMPARE(lost.kind, Kind::Failed);
    QVERIFY2(lost.error.contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(lost.error));
    QCOMPARE(cursor.state(), TableCursor::Edit);
    // Posts again with no new edit() or setValue(): the pending change was kept through the
    // failure.
    const PostOutcome written = cursor.post();
    QVERIFY2(written, qPrintable(written.error));
    QCOMPARE(cursor.state(), TableCursor::Browse);

    // This cursor still fails once, although the other has already connected again and written.
    QVERIFY(!reader.first());
    QVERIFY2(reader.lastError().contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(reader.lastError()));
    QVERIFY2(reader.first(), qPrintable(reader.lastError()));
    QCOMPARE(reader.value("Cidade").toString(), QStringLiteral("Maringá"));

    // A move to a record not read yet meets the lost connection; the next move connects again.
    QVERIFY(server.exec({QStringLiteral("INSERT INTO %1.\"TblBanco\" (_ordem, \"Nome\") SELECT "
                                        "i, 'Banco ' || i FROM generate_series(2, 400) i")
                             .arg(m_schema)},
                        QStringLiteral("registro")));
    TableCursor walker(QStringLiteral("TblBanco.DB"));
    QVERIFY(walker.open());
    // The bank from writeBank() plus the 399 inserted with numbers 2 to 400.
    QCOMPARE(walker.recordCount(), 400);
    server.stop();
    QVERIFY2(server.restart(), qPrintable(server.log()));
    // Rows count from 0, so 399 is the last one, far from the first record, where the cursor
    // stands after opening.
    walker.moveTo(399);
    QVERIFY2(walker.lastError().contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(walker.lastError()));
    // Another row is tried first, then the one that failed. Row 398 holds "Banco 399" and row 399
    // "Banco 400".
    QVERIFY(walker.moveTo(398));
    QCOMPARE(walker.value("Nome").toString(), QStringLiteral("Banco 399"));
    QVERIFY(walker.moveTo(399));
    QCOMPARE(walker.value("Nome").toString(), QStringLiteral("Banco 400"));
}

void TestBothEngines::registerMovesThereAndBack()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    {
        // No server is set yet, so both records go to the data folder. The block closes these
        // cursors before the copy begins.
        TableCursor banks(QStringLiteral("TblBanco.DB"));
        writeBank(banks);
        TableCursor checks(QStringLiteral("TblChRecebido.DB"));
        QVERIFY(checks.open());
        QVERIFY(checks.append());
        QVERIFY(checks.setValue("Valor", 250.75));
        QVERIFY(checks.setValue("BomPara", QDate(2027, 1, 10)));
        QVERIFY(checks.post());
    }
    // From here new cursors read the server, while dir below still names the folder with the
    // originals.
    useNewSchema(m_server);
    const ServerSettings settings = *Store::current().server();
    ServerConnection server;
    QVERIFY(!server.open(settings).isError());
    const QString dir = m_data->path();

    // The last argument, false, forbids replacing existing records. The new schema is empty, so
    // the copy goes through.
    ServerError error = RegisterCopy::copy(RegisterCopy::Direction::ToServer, dir, server, false);
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    {
        TableCursor checks(QStringLiteral("TblChRecebido.DB"));
        QVERIFY2(checks.open(), qPrintable(checks.lastError()));
        QCOMPARE(checks.recordCount(), 1);
        // 250.75 was written as a floating-point number and must come back as exactly 25075 cents.
        QCOMPARE(checks.value("Valor").value<Money>(), Money::fromCents(25075));
        QCOMPARE(checks.value("BomPara").toDate(), QDate(2027, 1, 10));
        QVERIFY(!checks.value("ValorExtenso").toString().isEmpty());
        // Records made on the server after the copy get ids of their own.
        QVERIFY(checks.append());
        // Codigo marks this record as the one made on the server; the copied check has none.
        QVERIFY(checks.setValue("Codigo", 7));
        QVERIFY(checks.post());
        QCOMPARE(checks.recordCount(), 2);
    }

    // A target with records is replaced only when asked.
    bool hasRecords = false;
    error = RegisterCopy::copy(RegisterCopy::Direction::ToServer, dir, server, false, &hasRecords);
    QVERIFY(error.isError());
    QVERIFY(hasRecords);
    error =
        RegisterCopy::copy(RegisterCopy::Direction::FromServer, dir, server, false, &hasRecords);
    QVERIFY(hasRecords);
    // With true the folder's single check gives way to the server's two.
    error = RegisterCopy::copy(RegisterCopy::Direction::FromServer, dir, server, true);
    QVERIFY2(!error.isError(), qPrintable(error.text()));

    // Back to the folder, so that the cursors below read what the copy brought back.
    Store::setCurrent(Store());
    TableCursor checks(QStringLiteral("TblChRecebido.DB"));
    QVERIFY(checks.open());
    // The first check never had a Codigo, hence the null; the 7 shows that the record made on the
    // server came along, in order.
    QCOMPARE(checks.fieldValues("Codigo"), QVariantList({QVariant(), 7}));
    QCOMPARE(checks.value("BomPara").toDate(), QDate(2027, 1, 10));
    TableCursor banks(QStringLiteral("TblBanco.DB"));
    QVERIFY(banks.open());
    QCOMPARE(banks.recordCount(), 1);
    QCOMPARE(banks.value("Endereço").toString(), QStringLiteral("Rua A"));
}

void TestBothEngines::twoProgramsOnOneServer()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    useNewSchema(m_server);
    TableCursor banks(QStringLiteral("TblBanco.DB"));
    writeBank(banks);
    // Runs the child program to its end before returning, so its write falls exactly between the
    // steps of this cursor. The seven arguments and the program's own name make the eight the
    // child insists on, and the password travels in the environment.
    const auto other = [&](const QString &field, const QString &value) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALVIX_CHILD_PASSWORD"), QStringLiteral("senha"));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(SERVER_CHILD),
                    {m_server.host(), QString::number(m_server.port()), QStringLiteral("registro"),
                     QStringLiteral("dono"), m_schema, field, value});
        const bool done = child.waitForFinished(30000) && child.exitCode() == 0;
        if (!done)
            qWarning("%s", child.readAllStandardError().constData());
        return done;
    };
    QStringList asked;
    // Notes the fields in conflict and answers no, which gives up this cursor's value. While asked
    // is empty, no conflict has been reported.
    banks.setConflictHandler([&](const PostOutcome &outcome) {
        asked = outcome.fields;
        return false;
    });

    // Each program its own field: both survive.
    QVERIFY(banks.edit());
    QVERIFY(banks.setValue("Cidade", "Curitiba"));
    // Written while this cursor is in edit on the same record, with only Cidade changed.
    QVERIFY(other(QStringLiteral("Estado"), QStringLiteral("PR")));
    QVERIFY(banks.post());
    QVERIFY(asked.isEmpty());
    // The other program's notice reaches this one.
    QVERIFY(other(QStringLiteral("Cep"), QStringLiteral("80000-000")));
    // Tried repeatedly because the change may take a moment to arrive; QTRY_VERIFY runs the event
    // loop between attempts.
    QTRY_VERIFY(banks.refresh() && banks.value("Cep").toString() == QStringLiteral("80000-000"));
    QCOMPARE(banks.value("Estado").toString(), QStringLiteral("PR"));
    QCOMPARE(banks.value("Cidade").toString(), QStringLiteral("Curitiba"));

    // The same field: asked, and the other program's value kept.
    QVERIFY(banks.edit());
    QVERIFY(banks.setValue("Nome", "Banco Daqui"));
    QVERIFY(other(QStringLiteral("Nome"), QStringLiteral("Banco de Lá")));
    // The handler's no ends the post as ChangedElsewhere, and the cursor then shows the other
    // program's name in place of "Banco Daqui".
    QCOMPARE(banks.post().kind, Kind::ChangedElsewhere);
    QCOMPARE(asked, QStringList{"Nome"});
    QCOMPARE(banks.value("Nome").toString(), QStringLiteral("Banco de Lá"));
}

// The suite needs no display, as it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestBothEngines)
#include "tst_bothengines.moc"
