#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QVersionNumber>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// A throw-away PostgreSQL server of the test's own: a cluster made by initdb in a temporary
// folder, listening on 127.0.0.1 at a free port and on a Unix socket inside that folder, with
// TLS on (a self-signed certificate made for 127.0.0.1, which is its own root for verify-full).
// When the tests run as root the server runs as the unprivileged user "nobody", as PostgreSQL
// refuses to run as root. The superuser "postgres" reaches it over the socket without a password;
// over TCP every user logs in with a password. It is stopped, and its folder removed, when this
// ends.
class PostgresServer
{
public:
    PostgresServer() = default;
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;
    ~PostgresServer()
    {
        closeAdmin();
        stop();
    }

    // Makes the cluster and starts the server. On failure returns false and says why in
    // error(), in words fit for a skipped test's reason.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("não foi possível criar a pasta temporária"));
        m_bin = binDir();
        if (m_bin.isEmpty())
            return fail(QStringLiteral("initdb não foi encontrado em /usr/lib/postgresql/*/bin "
                                       "(instale o pacote postgresql)"));
        if (geteuid() == 0) {
            const passwd *user = getpwnam("nobody");
            if (!user)
                return fail(QStringLiteral("os testes rodam como root e não há o usuário "
                                           "nobody para rodar o servidor"));
            m_runAs = QStringLiteral("nobody");
            if (chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0)
                return fail(QStringLiteral("não foi possível dar a pasta temporária ao usuário "
                                           "nobody"));
        }
        if (!run(m_bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), superuser(),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")}))
            return false;
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=talvix-test"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                  path(QStringLiteral("server.key")), QStringLiteral("-out"),
                  path(QStringLiteral("server.crt"))}))
            return false;
        if (!run(QStringLiteral("mkdir"), {socketDir()}))
            return false;
        if (!setHostRules(QStringLiteral("host all all 127.0.0.1/32 scram-sha-256\n"), false))
            return false;
        // A port found free may be taken before the server binds it; a few tries cover that.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            if (m_port <= 0)
                return fail(QStringLiteral("nenhuma porta TCP livre"));
            if (!writeConfig())
                return false;
            if (pgCtlStart()) {
                m_running = true;
                return true;
            }
        }
        return fail(m_error + QStringLiteral("\n") + log());
    }

    // Stops the server at once (or kills it with immediate), if it runs.
    void stop(bool immediate = false)
    {
        if (!m_running)
            return;
        closeAdmin();
        run(m_bin + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
             immediate ? QStringLiteral("immediate") : QStringLiteral("fast"), QStringLiteral("-w"),
             QStringLiteral("stop")});
        m_running = false;
    }

    // Starts again, on the same port, the server stop() stopped.
    bool restart()
    {
        if (m_running)
            return true;
        if (!pgCtlStart())
            return false;
        m_running = true;
        return true;
    }

    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString socketDir() const { return path(QStringLiteral("socket")); }
    QString certificate() const { return path(QStringLiteral("server.crt")); }
    static QString superuser() { return QStringLiteral("postgres"); }
    // The server's log so far, for a failure's message.
    QString log() const
    {
        QFile file(path(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs statements as the superuser in database over the Unix socket; false with the
    // driver's text in error() when one fails.
    bool exec(const QStringList &statements, const QString &database = QStringLiteral("postgres"))
    {
        QSqlDatabase db = admin(database);
        if (!db.isOpen())
            return fail(db.lastError().text());
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                return fail(statement + QStringLiteral(": ") + query.lastError().text());
        }
        return true;
    }

    // Puts lines in place of the TCP rules of pg_hba.conf (the superuser keeps its password-free
    // socket) and, on a running server, waits until the server has read them.
    bool setHostRules(const QString &lines, bool reload = true)
    {
        const QString rules = QStringLiteral("local all all trust\n") + lines;
        if (!writeFile(path(QStringLiteral("data/pg_hba.conf")), rules))
            return false;
        if (!reload)
            return true;
        const QDateTime loaded = configLoadTime();
        if (!loaded.isValid())
            return false;
        if (!run(m_bin + QStringLiteral("/pg_ctl"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("reload")}))
            return false;
        // Each new session takes the server's load time of its configuration at its start.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (configLoadTime() > loaded)
                return true;
            QThread::msleep(20);
        }
        return fail(QStringLiteral("o servidor não releu pg_hba.conf"));
    }

    // Runs statements as the superuser in database through psql, another program, in one
    // session, each committed on its own; false with psql's words in error() when one fails.
    bool psql(const QStringList &statements, const QString &database)
    {
        QStringList arguments = {QStringLiteral("-X"), QStringLiteral("-q"),
                                 QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                 QStringLiteral("-h"), socketDir(),
                                 QStringLiteral("-p"), QString::number(m_port),
                                 QStringLiteral("-U"), superuser(),
                                 QStringLiteral("-d"), database};
        for (const QString &statement : statements)
            arguments << QStringLiteral("-c") << statement;
        return run(m_bin + QStringLiteral("/psql"), arguments);
    }

    // A TCP port of 127.0.0.1 that nothing listens on just now.
    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = -1;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(fd);
        return port;
    }

private:
    bool pgCtlStart()
    {
        return run(m_bin + QStringLiteral("/pg_ctl"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                    path(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("30"), QStringLiteral("start")});
    }

    // When the configuration was last read, as a new session sees it; invalid on failure.
    QDateTime configLoadTime()
    {
        QDateTime time;
        {
            QSqlQuery query(admin(QStringLiteral("postgres")));
            if (query.exec(QStringLiteral("SELECT pg_conf_load_time()")) && query.next())
                time = query.value(0).toDateTime();
            else
                fail(query.lastError().text());
        }
        closeAdmin();
        return time;
    }

    static QString binDir()
    {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        QString best;
        QVersionNumber bestVersion;
        for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QVersionNumber version = QVersionNumber::fromString(entry);
            const QString bin = root.filePath(entry + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")) && version > bestVersion) {
                best = bin;
                bestVersion = version;
            }
        }
        return best;
    }

    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString dataDir() const { return path(QStringLiteral("data")); }

    bool writeConfig()
    {
        const QString config =
            QStringLiteral("listen_addresses = '127.0.0.1'\n"
                           "port = %1\n"
                           "unix_socket_directories = '%2'\n"
                           "ssl = on\n"
                           "ssl_cert_file = '%3'\n"
                           "ssl_key_file = '%4'\n"
                           "fsync = off\n"
                           "synchronous_commit = off\n"
                           "full_page_writes = off\n"
                           "max_connections = 40\n"
                           "shared_buffers = 16MB\n")
                .arg(m_port)
                .arg(socketDir(), certificate(), path(QStringLiteral("server.key")));
        return writeFile(path(QStringLiteral("data/postgresql.auto.conf")), config);
    }

    // Files of the cluster are written by the server's own user, as it must own them.
    bool writeFile(const QString &file, const QString &text)
    {
        QProcess process;
        const QStringList command = {QStringLiteral("sh"), QStringLiteral("-c"),
                                     QStringLiteral("cat > \"$0\""), file};
        startAs(process, command);
        process.write(text.toUtf8());
        process.closeWriteChannel();
        return finish(process, command);
    }

    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        const QStringList command = QStringList{program} + arguments;
        startAs(process, command);
        process.closeWriteChannel();
        return finish(process, command);
    }

    void startAs(QProcess &process, QStringList command) const
    {
        process.setWorkingDirectory(m_dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!m_runAs.isEmpty())
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), m_runAs,
                                  QStringLiteral("--")} +
                      command;
        process.start(command.first(), command.mid(1));
    }

    bool finish(QProcess &process, const QStringList &command)
    {
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        return fail(command.join(QLatin1Char(' ')) + QStringLiteral(" falhou: ") +
                    process.errorString() + QStringLiteral("\n") +
                    QString::fromLocal8Bit(process.readAll()));
    }

    QSqlDatabase admin(const QString &database)
    {
        if (m_adminDatabase != database)
            closeAdmin();
        if (m_adminName.isEmpty()) {
            m_adminName = QStringLiteral("PostgresServer-") + QUuid::createUuid().toString();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_adminName);
            db.setHostName(socketDir());
            db.setPort(m_port);
            db.setUserName(superuser());
            db.setDatabaseName(database);
            db.open();
            m_adminDatabase = database;
        }
        return QSqlDatabase::database(m_adminName, false);
    }

    void closeAdmin()
    {
        if (m_adminName.isEmpty())
            return;
        QSqlDatabase::database(m_adminName, false).close();
        QSqlDatabase::removeDatabase(m_adminName);
        m_adminName.clear();
        m_adminDatabase.clear();
    }

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_runAs;
    QString m_error;
    QString m_adminName;
    QString m_adminDatabase;
    int m_port = -1;
    bool m_running = false;
};
