// The server's settings, the connection with its passwords, services and TLS, and its failures,
// against a server of the suite's own.
#include "ServerStorageFixture.h"

#include <QSettings>

// Each case opens a ServerConnection of its own, but the password is static and shared by them
// all. It must be set before open(), and a case that wants none must not inherit one.
class TestServerConnection : public ServerStorageFixture
{
    Q_OBJECT

private slots:
    void settingsRoundTrip();
    void invalidSettings_data();
    void invalidSettings();
    void connectFailures_data();
    void connectFailures();
    void passwordFromPgpass();
    void serviceFromServiceFile();
    void verifyFullWithTheServersCertificate();
    void tlsRequiredByServer();
    void connectionDropped();

private:
    void writeFile(const QString &name, const QString &text);
};

// Nothing connects here: the service and schema named are only stored and read back, so they need
// not exist on the server.
void TestServerConnection::settingsRoundTrip()
{
    // Must run while no settings are saved, because load() is expected to give the defaults.
    const ServerSettings defaults = ServerSettings::load();
    QCOMPARE(defaults.place, ServerSettings::Place::Local);
    QCOMPARE(defaults.sslMode, QStringLiteral("prefer"));
    QCOMPARE(defaults.schema, QStringLiteral("talvix"));
    QCOMPARE(defaults.port, 5432);
    QVERIFY(ServerSettings::sslModes().contains(QStringLiteral("verify-full")));

    ServerSettings chosen = settings(QStringLiteral("dono"), QStringLiteral("escritorio"));
    chosen.service = QStringLiteral("registro");
    chosen.sslMode = QStringLiteral("verify-full");
    // Set before save(), so that a password slipping into the stored settings would be caught
    // below.
    ServerConnection::setPassword(QStringLiteral("segredo-da-sessao"));
    chosen.save();
    QVERIFY(ServerSettings::load() == chosen);

    // The password typed for the run is nowhere in the user's settings.
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvala"),
                     QStringLiteral("Talvix"));
    // Reads the raw bytes of the file rather than its keys, so the word would be found under
    // whatever key it was stored.
    QFile written(stored.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().contains("segredo"));
    // Puts the defaults back, as the chosen settings would otherwise stay for whatever loads them
    // next.
    ServerSettings().save();
}

// Each row breaks one rule and keeps the other values acceptable, so the words looked for in the
// reason show which rule was applied.
void TestServerConnection::invalidSettings_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<QString>("words");

    // With neither a service nor a host there is nothing to connect to. The rows below fill in one
    // of the two.
    QTest::newRow("no server") << ""
                               << ""
                               << "talvix"
                               << "prefer"
                               << "endereço do servidor";
    QTest::newRow("service with a space") << "a b"
                                          << ""
                                          << "talvix"
                                          << "prefer"
                                          << "nome do serviço";
    // Qt separates connection options by semicolons, so a service name with one in it would bring
    // in a second option, here one that turns TLS off.
    QTest::newRow("option after service") << "a;sslmode=disable"
                                          << ""
                                          << "talvix"
                                          << "prefer"
                                          << "nome do serviço";
    QTest::newRow("schema with a dot") << ""
                                       << "h"
                                       << "a.b"
                                       << "prefer"
                                       << "esquema";
    // A double quote would end a quoted name in SQL, so it is refused in the schema just as the
    // dot is.
    QTest::newRow("schema with a quote") << ""
                                         << "h"
                                         << "a\"b"
                                         << "prefer"
                                         << "esquema";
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
    // libpq itself knows "allow", but it is not among the modes accepted here, so the check cannot
    // be left to libpq.
    QTest::newRow("unknown sslmode") << ""
                                     << "h"
                                     << "talvix"
                                     << "allow"
                                     << "modo SSL";
}

// The same wrong settings are judged twice: by invalidReason(), for its words, and by open(),
// which must refuse them even if the caller never asked for the reason.
void TestServerConnection::invalidSettings()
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

// The kind travels as an int and is compared as one. The words are only a part of the message, so
// the rest of its text may change without touching the rows.
void TestServerConnection::connectFailures_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");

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
    // The password is empty and no password file is written for this row, so the server's request
    // goes unanswered. That must be told apart from a wrong password.
    QTest::newRow("no password") << "dono"
                                 << ""
                                 << "registro"
                                 << ""
                                 << "prefer" << false << int(Kind::PasswordNeeded)
                                 << "O servidor pede a senha do usuário dono";
    // PostgreSQL answers an unknown user as it does a wrong password, so the kind is the same and
    // the message has to mention both user and password.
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
    QTest::newRow("unknown service") << "dono"
                                     << "senha-do-dono"
                                     << "registro"
                                     << "nenhum"
                                     << "prefer" << false << int(Kind::UnknownService)
                                     << "O serviço \"nenhum\" não foi encontrado";
    // In this mode libpq needs a root certificate to verify the server with. None is put in place
    // here, so the connection fails before any password matters.
    QTest::newRow("verify-full without a root certificate")
        << "dono"
        << "senha-do-dono"
        << "registro"
        << ""
        << "verify-full" << false << int(Kind::TlsRefused)
        << "Verifique o modo SSL escolhido (verify-full)";
}

void TestServerConnection::connectFailures()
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
    // A second server lends a port number that was free to use. It leaves scope at the end of this
    // block, before open() is tried, so nothing is expected to answer there.
    if (closedPort) {
        PostgresServer stopped;
        QVERIFY2(stopped.start(), qPrintable(stopped.error()));
        chosen.port = stopped.port();
    }
    // Set in every row, also when empty, so that a password from an earlier row cannot decide the
    // result.
    ServerConnection::setPassword(password);
    ServerConnection connection;
    const ServerError error = connection.open(chosen);
    QCOMPARE(int(error.kind()), kind);
    QVERIFY2(error.text().contains(words), qPrintable(error.text()));
    QVERIFY(!connection.isOpen());
}

// No password is set in the program, so a successful connection can only have taken it from the
// file.
void TestServerConnection::passwordFromPgpass()
{
    // The fields are host, port, database, user and password. libpq uses the line only if the
    // first four match the connection, so they must agree with what settings() gives.
    writeFile(PgPass,
              QStringLiteral("127.0.0.1:%1:registro:dono:senha-do-dono\n").arg(m_server.port()));
    ServerConnection connection;
    const ServerError error = connection.open(settings(QStringLiteral("dono")));
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    // The password read by libpq must not be taken over as one typed for the run.
    QVERIFY(!ServerConnection::hasPassword());
}

// Only the service name is filled in; the host, port, database and user must come from the service
// file. The password is not in that file and is set apart.
void TestServerConnection::serviceFromServiceFile()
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
    // Asks the server who is connected and where, which proves that the values of the service file
    // were used and not some default.
    QVERIFY(query.exec(QStringLiteral("SELECT current_user, current_database()")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("dono"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("registro"));
}

// The server's own certificate is placed as the root certificate, where the failing row above has
// none. The mode also compares the name in the certificate with the host.
void TestServerConnection::verifyFullWithTheServersCertificate()
{
    // QFile::copy() does not overwrite, so this fails if a root certificate from another case is
    // still there.
    QVERIFY(QFile::copy(m_server.certificate(), file(RootCertificate)));
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerSettings chosen = settings(QStringLiteral("dono"));
    chosen.sslMode = QStringLiteral("verify-full");
    ServerConnection connection;
    const ServerError error = connection.open(chosen);
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    QSqlQuery query(connection.database());
    // The view has a row for each server process. The filter keeps this connection's own, so the
    // answer is about the link in use.
    QVERIFY(query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")));
    QVERIFY(query.next());
    QVERIFY(query.value(0).toBool());
}

// With a hostssl rule alone, a connection without TLS matches no rule and is refused before its
// password is looked at. The same user and password then get in with "prefer", which tries TLS
// first.
void TestServerConnection::tlsRequiredByServer()
{
    QVERIFY2(m_server.setHostRules(QStringLiteral("hostssl all all 127.0.0.1/32 scram-sha-256\n")),
             qPrintable(m_server.error()));
    ServerConnection::setPassword(QStringLiteral("senha-do-dono"));
    ServerSettings chosen = settings(QStringLiteral("dono"));
    chosen.sslMode = QStringLiteral("disable");
    // Both results are kept and judged only after the rules are put back. A failing check returns
    // at once and would otherwise leave the server demanding TLS in later cases.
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
    // Restores the plain host rule, which accepts connections with and without TLS.
    QVERIFY2(m_server.setHostRules(QStringLiteral("host all all 127.0.0.1/32 scram-sha-256\n")),
             qPrintable(m_server.error()));
    QCOMPARE(refused.kind(), Kind::TlsRefused);
    QVERIFY2(refused.text().contains(QStringLiteral("o servidor pode exigir TLS")),
             qPrintable(refused.text()));
    QVERIFY2(!accepted.isError(), qPrintable(accepted.text()));
}

// Ends the server process behind an open connection, then checks that the next query's failure is
// told as a lost connection and not as an ordinary SQL error.
void TestServerConnection::connectionDropped()
{
    makeTables(QStringLiteral("queda"));
    ServerConnection connection;
    QVERIFY(!connection.open(settings(QStringLiteral("dono"), QStringLiteral("queda"))).isError());
    QSqlQuery pid(connection.database());
    // The process number has to be asked through the very connection that is to be dropped.
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    QVERIFY(m_server.exec(
        {QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())}));
    QSqlQuery query(connection.database());
    // The client learns of the drop when it next uses the connection, so this query is the one to
    // fail. The table exists, which rules out another cause.
    QVERIFY(!query.exec(QStringLiteral("SELECT count(*) FROM queda.\"TblBanco\"")));
    const ServerError error = connection.errorOf(query.lastError());
    QCOMPARE(error.kind(), Kind::ConnectionLost);
    QVERIFY2(error.text().contains(QStringLiteral("A conexão com o servidor caiu")),
             qPrintable(error.text()));
}

// Writes one of the files that libpq looks for in the home folder. The content is flushed when the
// QFile goes out of scope, so it is complete before the caller connects.
void TestServerConnection::writeFile(const QString &name, const QString &text)
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // On Unix libpq ignores a password file that group or others may read, so the rights are cut
    // down to the owner.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
