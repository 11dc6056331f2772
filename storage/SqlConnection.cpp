#include "storage/SqlConnection.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

namespace {

// SQLite's result codes that mean something to the user.
constexpr int Busy = 5;
constexpr int Locked = 6;
constexpr int Corrupt = 11;
constexpr int NotADatabase = 26;

QString tr(const char *text)
{
    return QCoreApplication::translate("SqlConnection", text);
}

} // namespace

SqlConnection::SqlConnection()
    : m_name(QStringLiteral("SqlConnection-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SqlConnection::~SqlConnection()
{
    close();
}

bool SqlConnection::open(const QString &file, Mode mode)
{
    // SQLite counts the memory it takes under one lock for the whole program, which the
    // threads reading tables side by side at start-up wait on; nothing here reads that count.
    // Only possible before SQLite's first use, so done before the first connection opens.
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(uncounted);
    close();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (mode == Mode::Create) {
        m_db.setDatabaseName(file);
    } else {
        // A URI with its mode keeps SQLite from making an empty database of a missing path.
        const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        const char *query = mode == Mode::ReadOnly  ? "?mode=ro"
                            : mode == Mode::Inspect ? "?mode=ro&immutable=1"
                                                    : "?mode=rw";
        m_db.setDatabaseName(uri + QLatin1String(query));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }
    m_db.setConnectOptions(options);
    return m_db.open();
}

void SqlConnection::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlError SqlConnection::lastError() const
{
    return m_db.lastError();
}

QString SqlConnection::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(',');
}

int SqlConnection::resultCode(const QSqlError &error)
{
    // Extended result codes carry the primary code in their low byte.
    return error.nativeErrorCode().toInt() & 0xff;
}

QString SqlConnection::errorText(const QSqlError &error)
{
    switch (resultCode(error)) {
    case Busy:
    case Locked:
        return tr("a tabela está em uso por outro programa (%1); tente novamente.")
            .arg(error.text());
    default:
        break;
    }
    return error.text();
}

bool SqlConnection::isDamage(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == Corrupt || code == NotADatabase;
}
