/*
 * Tries the storage on a PostgreSQL server that the suite starts for itself, from saved settings
 * through connecting to making and checking the tables. The cases share that server, with its
 * roles and database, and so does the password, which is static; init() clears the password and
 * libpq's files before each case. A case usually builds settings with settings(), sets a password,
 * opens a connection and judges the ServerError it gets back. Those that need tables call
 * makeTables() first, mostly with a schema of their own so that they do not disturb each other.
 */
#include "PostgresServer.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/ServerSettings.h"
#include "storage/TableDefinition.h"

#include <QSettings>
#include <QSqlDriver>
#include <QtTest>

using Kind = ServerError::Kind;
using State = ServerSchema::Status::State;

namespace {

// The files libpq reads from the user's home: passwords, services and the certificate that
// verifies the server.
const QString PgPass = QStringLiteral(".pgpass");
const QString ServiceFile = QStringLiteral(".pg_service.conf");
// Lies in a subfolder, which initTestCase() makes so that a certificate can be copied there.
const QString RootCertificate = QStringLiteral(".postgresql/root.crt");

} // namespace

// The settings, the connection, its failures and the schema, against a server of the test's
// own. The owner "dono" owns the database "registro"; "caixa" may only connect to it.
class TestServerStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void settingsRoundTrip();
    void invalidSettings_data();
    void invalidSettings();
    void connectFailures_data();
    void connectFailures();
    void passwordFromPgpass();
    void serviceFromServiceFile();
    void verifyFullWithTheServersCertificate();
    void tlsRequiredByServer();
    void createsTablesAsDefined();
    void createRefusesExistingTables();
    void triggerNotifiesOtherConnection();
    void checkFindsDifferences_data();
    void checkFindsDifferences();
    void permissionDenied_data();
    void permissionDenied();
    void connectionDropped();

private:
    // Gives settings for the suite's server and the database "registro"; the password is no part
    // of them and is set apart on ServerConnection.
    ServerSettings settings(const QString &user, const QString &schema = QStringLiteral("talvix"));
    // Makes the three tables as "dono" in a schema of the given name.
    void makeTables(const QString &schema);
    void writeFile(const QString &name, const QString &text);
    // Resolves a name against the home folder at each call, so it follows the temporary home of
    // the suite.
    static QString file(const QString &name) { return QDir::home().filePath(name); }

    // One server for the whole run: roles, schemas and connection rules changed by one case are
    // still there for the next.
    PostgresServer m_server;
};

// Prepares what all cases need. A skip here skips the whole suite, so a machine without the Qt
// driver or a PostgreSQL that starts reports no failures.
void TestServerStorage::initTestCase()
{
    // Every suite has a temporary home: libpq's own files of the user are looked for there.
    QVERIFY(QDir().mkpath(QDir::home().filePath(QStringLiteral(".postgresql"))));
    // Asked before the server is started, since without the driver no case could connect to it.
    if (!ServerConnection::driverAvailable())
        QSKIP("O driver QPSQL do Qt não está instalado (pacote libqt6sql6-psql).");
    if (!m_server.start())
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    // Passwords are given to both roles because the cases connect by password. "dono" owns the
    // database and may make schemas in it, while "caixa" gets no such right, on which
    // permissionDenied() relies.
    QVERIFY2(m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha-do-dono'"),
                            QStringLiteral("CREATE ROLE caixa LOGIN PASSWORD 'senha-do-caixa'"),
                            QStringLiteral("CREATE DATABASE registro OWNER dono"),
                            QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")}),
             qPrintable(m_server.error()));
}

// Runs before each case. Without it a password or file left by one case could let the next connect
// for the wrong reason.
void TestServerStorage::init()
{
    ServerConnection::setPassword(QString());
    // A file that is not there makes remove() return false, which is of no interest here.
    for (const QString &name : {PgPass, ServiceFile, RootCertificate})
        QFile::remove(file(name));
}

// Leaves the service and the SSL mode at their defaults. Cases that need others change the
// returned copy.
ServerSettings TestServerStorage::settings(const QString &user, const QString &schema)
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

// Connects as "dono" and makes the tables, then lets the connection close.
void TestServerStorage::makeTables(const QString &schema)
{
    // The password stays set after the return. Callers that go on as "dono" rely on it, and those
    // that go on as another user must set their own afterwards.
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerConnection connection;
    const ServerError opened = connection.open(settings(QStringLiteral("dono"), schema));
    QVERIFY2(!opened.isError(), qPrintable(opened.text()));
    const ServerError created = ServerSchema::create(connection);
    QVERIFY2(!created.isError(), qPrintable(created.text()));
}

// Puts a file for libpq into the home folder. The QFile closes as it goes out of scope, so the
// text is on disk before the caller opens a connection.
void TestServerStorage::writeFile(const QString &name, const QString &text)
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // A password file open to group or others is ignored by libpq on Unix, so only the owner keeps
    // access.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Saves settings and loads them again without connecting. The service and schema are mere values
// here and need not exist.
void TestServerStorage::settingsRoundTrip()
{
    // Read before anything is saved in this case, so that load() falls back on the defaults.
    const ServerSettings defaults = ServerSettings::load();
    QCOMPARE(defaults.place, ServerSettings::Place::Local);
    QCOMPARE(defaults.sslMode, QStringLiteral("prefer"));
    QCOMPARE(defaults.schema, QStringLiteral("talvix"));
    QCOMPARE(defaults.port, 5432);
    QVERIFY(ServerSettings::sslModes().contains(QStringLiteral("verify-full")));

    ServerSettings chosen = settings(QStringLiteral("dono"), QStringLiteral("escritorio"));
    chosen.service = QStringLiteral("registro");
    chosen.sslMode = QStringLiteral("verify-full");
    // The password is in place when save() runs; otherwise the search of the file below would
    // prove nothing.
    ServerConnection::setPassword(QStringLiteral("segredo-da-sessao"));
    chosen.save();
    QVERIFY(ServerSettings::load() == chosen);

    // The password typed for the run is nowhere in the user's settings.
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvala"),
                     QStringLiteral("Talvix"));
    // The whole file is searched as bytes, so it does not matter under which key the password
    // might have been written.
    QFile written(stored.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().contains("segredo"));
    // Saves default settings over the chosen ones, so that they do not outlive the case.
    ServerSettings().save();
}

// The service, host, schema and SSL mode of each row go into the settings as they are. The last
// column is the part of the message that names the field at fault.
void TestServerStorage::invalidSettings_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<QString>("words");

    QTest::newRow("no server") << ""
                               << ""
                               << "talvix"
                               << "prefer"
                               << "endereço do servidor";
    // The host is empty here too, but the reason must speak of the service, since a service name
    // was given.
    QTest::newRow("service with a space") << "a b"
                                          << ""
                                          << "talvix"
                                          << "prefer"
                                          << "nome do serviço";
    // Everything after the semicolon would be read by Qt as a further connection option, so the
    // name is refused as a whole.
    QTest::newRow("option after service") << "a;sslmode=disable"
                                          << ""
                                          << "talvix"
                                          << "prefer"
                                          << "nome do serviço";
    // In SQL a dot separates the schema from the table, so a schema name may not hold one.
    QTest::newRow("schema with a dot") << ""
                                       << "h"
                                       << "a.b"
                                       << "prefer"
                                       << "esquema";
    QTest::newRow("schema with a quote") << ""
                                         << "h"
                                         << "a\"b"
                                         << "prefer"
                                         << "esquema";
    // SQL names without quotes cannot begin with a digit. Only the first character is wrong in
    // this row.
    QTest::newRow("schema from a digit") << ""
                                         << "h"
                                         << "1a"
                                         << "prefer"
                                         << "esquema";
    QTest::newRow("empty schema") << ""
                                  << "h"
                                  << ""
                                  << "prefer"
                                  << "esquema";
    // "allow" is a mode of libpq that this program does not offer, so it must be refused like any
    // unknown word.
    QTest::newRow("unknown sslmode") << ""
                                     << "h"
                                     << "talvix"
                                     << "allow"
                                     << "modo SSL";
}

// Checks that open() applies the same rules as invalidReason(). The settings never reach a server,
// so the rows with the made-up host "h" do not wait for one.
void TestServerStorage::invalidSettings()
{
    QFETCH(QString, service);
    QFETCH(QString, host);
    QFETCH(QString, schema);
    QFETCH(QString, sslMode);
    QFETCH(QString, words);
    ServerSettings wrong;
    wrong.service = service;
    wrong.host = host;
    wrong.schema = schema;
    wrong.sslMode = sslMode;
    QVERIFY2(wrong.invalidReason().contains(words), qPrintable(wrong.invalidReason()));
    ServerConnection connection;
    const ServerError error = connection.open(wrong);
    QVERIFY(error.isError());
    QVERIFY(!connection.isOpen());
}

// Apart from the row for an unknown user, each row departs from a working connection in one point,
// so the kind expected can be traced to that point.
void TestServerStorage::connectFailures_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");

    // All values are right except the port, which closedPort has the test replace.
    QTest::newRow("server unreachable") << "dono"
                                        << "senha-do-dono"
                                        << "registro"
                                        << ""
                                        << "prefer" << true << int(Kind::Unreachable)
                                        << "Verifique o nome ou endereço do servidor e a porta";
    QTest::newRow("wrong password") << "dono"
                                    << "errada"
                                    << "registro"
                                    << ""
                                    << "prefer" << false << int(Kind::WrongPassword)
                                    << "O servidor recusou a senha do usuário dono";
    QTest::newRow("no password") << "dono"
                                 << ""
                                 << "registro"
                                 << ""
                                 << "prefer" << false << int(Kind::PasswordNeeded)
                                 << "O servidor pede a senha do usuário dono";
    // The server does not reveal that the user is unknown and answers as for a wrong password, so
    // both share a kind.
    QTest::newRow("unknown user") << "ninguem"
                                  << "x"
                                  << "registro"
                                  << ""
                                  << "prefer" << false << int(Kind::WrongPassword)
                                  << "Verifique o usuário e a senha";
    QTest::newRow("unknown database") << "dono"
                                      << "senha-do-dono"
                                      << "outro"
                                      << ""
                                      << "prefer" << false << int(Kind::UnknownDatabase)
                                      << "O banco de dados \"outro\" não existe";
    // No service file exists in this case, so libpq cannot find the name, although the host and
    // the rest are filled in.
    QTest::newRow("unknown service") << "dono"
                                     << "senha-do-dono"
                                     << "registro"
                                     << "nenhum"
                                     << "prefer" << false << int(Kind::UnknownService)
                                     << "O serviço \"nenhum\" não foi encontrado";
    // The server does offer TLS; what is lacking is the root certificate in the home folder. The
    // message must name the mode, as that is what the user can change.
    QTest::newRow("verify-full without a root certificate")
        << "dono"
        << "senha-do-dono"
        << "registro"
        << ""
        << "verify-full" << false << int(Kind::TlsRefused)
        << "Verifique o modo SSL escolhido (verify-full)";
}

// Opens a connection that must fail and checks three things: the kind, for the program, the words,
// for the user, and that the connection is left closed.
void TestServerStorage::connectFailures()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, service);
    QFETCH(QString, sslMode);
    QFETCH(bool, closedPort);
    QFETCH(int, kind);
    QFETCH(QString, words);
    ServerSettings chosen = settings(user);
    chosen.database = database;
    chosen.service = service;
    chosen.sslMode = sslMode;
    // The port comes from a server started for this purpose alone. The object is gone at the
    // closing brace, so the attempt below is expected to find the port without a listener.
    if (closedPort) {
        PostgresServer stopped;
        QVERIFY2(stopped.start(), qPrintable(stopped.error()));
        chosen.port = stopped.port();
    }
    // An empty password counts as none, which is what the row "no password" depends on.
    ServerConnection::setPassword(password);
    ServerConnection connection;
    const ServerError error = connection.open(chosen);
    QCOMPARE(int(error.kind()), kind);
    QVERIFY2(error.text().contains(words), qPrintable(error.text()));
    QVERIFY(!connection.isOpen());
}

// init() has cleared the password, so the file is the only place from which libpq can take it.
void TestServerStorage::passwordFromPgpass()
{
    // The line has the form host:port:database:user:password. The port changes with each run of
    // the server, so the file is written afresh.
    writeFile(PgPass,
              QStringLiteral("127.0.0.1:%1:registro:dono:senha-do-dono\n").arg(m_server.port()));
    ServerConnection connection;
    const ServerError error = connection.open(settings(QStringLiteral("dono")));
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    // Had the program kept the password as its own, later connections would no longer depend on
    // the file.
    QVERIFY(!ServerConnection::hasPassword());
}

// Leaves the host, database and user of the settings unset, so the section "escritorio" of the
// service file has to supply them. The section's name and the service's must be the same.
void TestServerStorage::serviceFromServiceFile()
{
    writeFile(ServiceFile,
              QStringLiteral("[escritorio]\nhost=127.0.0.1\nport=%1\ndbname=registro\nuser=dono\n")
                  .arg(m_server.port()));
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerSettings chosen;
    chosen.service = QStringLiteral("escritorio");
    ServerConnection connection;
    const ServerError error = connection.open(chosen);
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    QSqlQuery query(connection.database());
    // The names come from the server's session, so they show which user and database were really
    // reached.
    QVERIFY(query.exec(QStringLiteral("SELECT current_user, current_database()")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("dono"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("registro"));
}

// The counterpart of the failing verify-full row: the one difference is the root certificate, for
// which the server's own certificate serves.
void TestServerStorage::verifyFullWithTheServersCertificate()
{
    // The copy fails if the target exists, so it relies on init() having removed the one of an
    // earlier case.
    QVERIFY(QFile::copy(m_server.certificate(), file(RootCertificate)));
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerSettings chosen = settings(QStringLiteral("dono"));
    chosen.sslMode = QStringLiteral("verify-full");
    ServerConnection connection;
    const ServerError error = connection.open(chosen);
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    QSqlQuery query(connection.database());
    // pg_backend_pid() picks this session out of the view, so encryption is confirmed by the
    // server and not merely assumed from the mode.
    QVERIFY(query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")));
    QVERIFY(query.next());
    QVERIFY(query.value(0).toBool());
}

// Tries two modes against a server that takes only TLS connections. "disable" must be refused with
// a hint at TLS, while "prefer" must get in without the user changing anything.
void TestServerStorage::tlsRequiredByServer()
{
    QVERIFY2(m_server.setHostRules(QStringLiteral("hostssl all all 127.0.0.1/32 scram-sha-256\n")),
             qPrintable(m_server.error()));
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerSettings chosen = settings(QStringLiteral("dono"));
    chosen.sslMode = QStringLiteral("disable");
    // Declared outside the blocks so that each connection is closed again while its result is kept
    // for the checks at the end.
    ServerError refused;
    {
        ServerConnection connection;
        refused = connection.open(chosen);
    }
    chosen.sslMode = QStringLiteral("prefer");
    ServerError accepted;
    {
        ServerConnection connection;
        accepted = connection.open(chosen);
    }
    // The rules belong to the shared server, so they are put back before any check of the results
    // can end the case early.
    QVERIFY2(m_server.setHostRules(QStringLiteral("host all all 127.0.0.1/32 scram-sha-256\n")),
             qPrintable(m_server.error()));
    QCOMPARE(refused.kind(), Kind::TlsRefused);
    QVERIFY2(refused.text().contains(QStringLiteral("o servidor pode exigir TLS")),
             qPrintable(refused.text()));
    QVERIFY2(!accepted.isError(), qPrintable(accepted.text()));
}

// The default schema serves here and in no other case that makes tables, which is why the first
// check may expect Missing.
void TestServerStorage::createsTablesAsDefined()
{
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("dono"))).isError());
    QCOMPARE(ServerSchema::check(connection).state, State::Missing);
    const ServerError created = ServerSchema::create(connection);
    QVERIFY2(!created.isError(), qPrintable(created.text()));
    const ServerSchema::Status status = ServerSchema::check(connection);
    QCOMPARE(status.state, State::Ready);
    QVERIFY2(status.text.contains(QStringLiteral("prontas")), qPrintable(status.text));

    QSqlQuery query(connection.database());
    // Goes through every defined table and compares the columns the server reports with the
    // definition, in name and in order.
    for (const TableDefinition &table : TableDefinition::all()) {
        query.prepare(QStringLiteral("SELECT column_name, is_identity FROM "
                                     "information_schema.columns WHERE table_schema = 'talvix' "
                                     "AND table_name = ? ORDER BY ordinal_position"));
        // The name is bound as the server spells it; a different spelling would find no columns
        // and fail the comparison with an empty list.
        query.addBindValue(table.sqlName());
        QVERIFY(query.exec());
        QStringList columns;
        while (query.next())
            columns << query.value(0).toString();
        QStringList expected = {QStringLiteral("_id"), QStringLiteral("_ordem")};
        for (const FieldDef &field : table.fields())
            expected << field.name;
        QCOMPARE(columns, expected);
    }
    // Leaves _id out and has it returned, so a positive number shows that the server gave it.
    // Quotes keep the capitals and the accent of the names.
    QVERIFY(query.exec(QStringLiteral("INSERT INTO talvix.\"TblBanco\" (_ordem, \"Endereço\") "
                                      "VALUES (1, 'Rua A') RETURNING _id")));
    QVERIFY(query.next());
    QVERIFY(query.value(0).toLongLong() > 0);
    // Takes the trial record out again, leaving the table empty.
    QVERIFY(query.exec(QStringLiteral("DELETE FROM talvix.\"TblBanco\"")));
}

// makeTables() makes the tables, then create() is called again on the same schema. It must fail as
// a whole, and the tables must still pass the check.
void TestServerStorage::createRefusesExistingTables()
{
    makeTables(QStringLiteral("repetido"));
    ServerConnection connection;
    QVERIFY(
        !connection.open(settings(QStringLiteral("dono"), QStringLiteral("repetido"))).isError());
    const ServerError again = ServerSchema::create(connection);
    QVERIFY(again.isError());
    QVERIFY2(again.text().contains(QStringLiteral("nada foi criado")), qPrintable(again.text()));
    QCOMPARE(ServerSchema::check(connection).state, State::Ready);
}

// Shows that the trigger works between sessions: what the writer inserts has to arrive as a
// notification at the listener.
void TestServerStorage::triggerNotifiesOtherConnection()
{
    makeTables(QStringLiteral("avisos"));
    const TableDefinition &table = *TableDefinition::find(QStringLiteral("TblChEmitido.db"));
    // The channel name is computed from the schema and the table, so a listener hears only about
    // the table it asks for.
    const QString channel = ServerSchema::channel(QStringLiteral("avisos"), table);
    ServerConnection listener;
    ServerConnection writer;
    QVERIFY(!listener.open(settings(QStringLiteral("dono"), QStringLiteral("avisos"))).isError());
    QVERIFY(!writer.open(settings(QStringLiteral("dono"), QStringLiteral("avisos"))).isError());
    QSqlDriver *driver = listener.database().driver();
    // The listener must be subscribed before the insert, as PostgreSQL does not keep notices for
    // sessions that come later.
    QVERIFY(driver->subscribeToNotification(channel));
    QSignalSpy spy(driver, &QSqlDriver::notification);
    QSqlQuery query(writer.database());
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO avisos.\"TblChEmitido\" (_ordem, \"Valor\") VALUES (1, 1500)")));
    // The spy waits in an event loop, which the driver needs to deliver the signal. Ten seconds is
    // the limit and not the usual delay.
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().at(0).toString(), channel);
    // Argument 0 is the channel and argument 2 the payload, which tells the kind of change.
    QCOMPARE(spy.first().at(2).toString(), QStringLiteral("INSERT"));
}

// The changes cover fields, index, trigger and whole tables, each in a schema of its own because
// it stays damaged afterwards.
void TestServerStorage::checkFindsDifferences_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("words");

    QTest::newRow("renamed field")
        << "renomeado"
        << "ALTER TABLE renomeado.\"TblBanco\" RENAME \"Endereço\" TO \"Endereco\""
        << "deveria ser \"Endereço\"";
    QTest::newRow("other type") << "tipo"
                                << "ALTER TABLE tipo.\"TblChRecebido\" ALTER \"Valor\" TYPE numeric"
                                << "do tipo double precision, mas é \"Valor\" do tipo numeric";
    QTest::newRow("shorter text")
        << "curto"
        << "ALTER TABLE curto.\"TblChEmitido\" ALTER \"Conta\" TYPE varchar(5)"
        << "character varying(5)";
    // The extra column comes after all defined ones, so the message names it as the point from
    // which the table departs.
    QTest::newRow("extra field") << "extra"
                                 << "ALTER TABLE extra.\"TblBanco\" ADD \"Pais\" text"
                                 << "a partir de \"Pais\"";
    QTest::newRow("missing field") << "menos"
                                   << "ALTER TABLE menos.\"TblBanco\" DROP \"Obs\""
                                   << "Falta o campo Obs";
    // Only the index is dropped and the columns stay right, so this row fails unless the check
    // looks beyond the fields.
    QTest::newRow("no index") << "semindice"
                              << "DROP INDEX semindice.\"TblBanco_ordem\""
                              << "Falta o índice TblBanco_ordem";
    QTest::newRow("no trigger")
        << "semaviso"
        << "DROP TRIGGER \"TblChRecebido_avisa\" ON semaviso.\"TblChRecebido\""
        << "Falta o gatilho TblChRecebido_avisa";
    QTest::newRow("missing table") << "sobra"
                                   << "DROP TABLE sobra.\"TblChEmitido\""
                                   << "as tabelas TblChEmitido";
    QTest::newRow("no documents") << "semdocumentos"
                                  << "DROP TABLE semdocumentos.\"Documentos\""
                                  << "Falta no esquema \"semdocumentos\" a tabela Documentos";
    // Changes the type of a column that holds documents. PostgreSQL needs the USING expression to
    // know how the text becomes bytes.
    QTest::newRow("documents of another shape")
        << "outrosdocumentos"
        << "ALTER TABLE outrosdocumentos.\"Documentos\" ALTER \"Conteudo\" TYPE bytea USING "
           "convert_to(\"Conteudo\", 'UTF8')"
        << "Conteudo bytea";
}

// Starts from tables that create() has just made, applies one change and expects the check to put
// it into words.
void TestServerStorage::checkFindsDifferences()
{
    QFETCH(QString, schema);
    QFETCH(QString, change);
    QFETCH(QString, words);
    makeTables(schema);
    QVERIFY2(m_server.exec({change}, QStringLiteral("registro")), qPrintable(m_server.error()));
    ServerConnection connection;
    // Opens with the password that makeTables() has left set for "dono".
    QVERIFY(!connection.open(settings(QStringLiteral("dono"), schema)).isError());
    const ServerSchema::Status status = ServerSchema::check(connection);
    QCOMPARE(status.state, State::Different);
    QVERIFY2(status.text.contains(words), qPrintable(status.text));
    // Making the tables again is no way out of a difference: create() refuses while they are
    // there.
    QVERIFY(ServerSchema::create(connection).isError());
}

// All rows try as "caixa", who can connect but owns nothing. The statements in the second column
// set the scene just before.
void TestServerStorage::permissionDenied_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<bool>("creating");

    // No schema exists and "caixa" may not make one in a database that belongs to "dono", so no
    // grants are needed.
    QTest::newRow("creating the schema") << "proibido" << QStringList() << true;
    QTest::newRow("creating in a schema of another")
        << "alheio" << QStringList{"CREATE SCHEMA alheio AUTHORIZATION dono"} << true;
    // Without USAGE "caixa" cannot reach what is in the schema. The check must report that as a
    // refusal and not as missing tables.
    QTest::newRow("using a schema of another")
        << "fechado" << QStringList{"REVOKE USAGE ON SCHEMA fechado FROM PUBLIC"} << false;
    QTest::newRow("reading tables of another")
        << "leitura" << QStringList{"GRANT USAGE ON SCHEMA leitura TO caixa"} << false;
}

// Whether made or checked, the tables must bring the same kind of error, with a message that names
// the user who lacks the right.
void TestServerStorage::permissionDenied()
{
    QFETCH(QString, schema);
    QFETCH(QStringList, grants);
    QFETCH(bool, creating);
    // The rows that only check need the tables of another user to be there. For the others the
    // tables would hide the refusal of the making itself.
    if (!creating)
        makeTables(schema);
    QVERIFY2(m_server.exec(grants, QStringLiteral("registro")), qPrintable(m_server.error()));
    // Replaces the password that makeTables() may have set for "dono"; set any earlier, it would
    // be overwritten.
    ServerConnection::setPassword(QStringLiteral("senha-do-caixa"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("caixa"), schema)).isError());
    const ServerError error =
        creating ? ServerSchema::create(connection) : ServerSchema::check(connection).error;
    QCOMPARE(error.kind(), Kind::PermissionDenied);
    QVERIFY2(error.text().contains(QStringLiteral("permissão")) &&
                 error.text().contains(QStringLiteral("caixa")),
             qPrintable(error.text()));
}

// Has the server end the session of an open connection and expects the following error to be
// recognised as a lost link.
void TestServerStorage::connectionDropped()
{
    makeTables(QStringLiteral("queda"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("dono"), QStringLiteral("queda"))).isError());
    QSqlQuery pid(connection.database());
    // Asked through the connection itself, since every session has its own server process.
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    // Sent through the server object, as the session to be ended is the one held by connection.
    QVERIFY(m_server.exec(
        {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())}));
    QSqlQuery query(connection.database());
    // The drop comes to light only on the next use. The table was made above, so the query could
    // not fail for want of it.
    QVERIFY(!query.exec(QStringLiteral("SELECT count(*) FROM queda.\"TblBanco\"")));
    // The query holds Qt's raw error; errorOf() turns it into the program's own kind and text.
    const ServerError error = connection.errorOf(query.lastError());
    QCOMPARE(error.kind(), Kind::ConnectionLost);
    QVERIFY2(error.text().contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(error.text()));
}

QTEST_GUILESS_MAIN(TestServerStorage)
#include "tst_serverstorage.moc"
