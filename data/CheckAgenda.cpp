/*
 * Gathers the received and issued checks falling due in a period, with totals per day, and finds a
 * check's row for a cursor. read() runs readTable() for each kind and then sums the kept checks by
 * day; a failure in either table leaves both lists and the days empty and the reason in m_error.
 * The SQL runs on a TableReader, a short-lived connection that must outlive the queries made on
 * it.
 */
#include "CheckAgenda.h"

#include "DatabaseDirectory.h"
#include "Money.h"
#include "TableCursor.h"
#include "TableDefinition.h"
#include "TextMatch.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// A read-only connection of its own to one table's file, closed when it goes.
class TableReader
{
public:
    // tableName must be known to TableDefinition::find(), whose result is used at once. The random
    // name keeps this connection apart from others, since Qt replaces a connection added under a
    // name already taken. Failure shows only in m_error.
    TableReader(const QString &directory, const QString &tableName)
        : m_name(QStringLiteral("CheckAgenda-") + QUuid::createUuid().toString()),
          m_sqlName(TableDefinition::find(tableName)->sqlName())
    {
        const QString file = DatabaseDirectory::tableFile(directory, tableName);
        // SQLite would make an empty database of a missing path.
        if (!QFileInfo(file).isFile()) {
            m_error =
                QObject::tr("A tabela %1 não foi encontrada.").arg(QDir::toNativeSeparators(file));
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Options count only when set before open(); a locked file is waited for up to 3000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            m_error = QObject::tr("Não foi possível ler a tabela %1: %2")
                          .arg(tableName, db.lastError().text());
    }
    // Queries on the connection must be gone by now; callers declare the reader before the query,
    // so the query is destroyed first.
    ~TableReader() { QSqlDatabase::removeDatabase(m_name); }

    // The query on the open connection; empty when opening failed.
    std::optional<QSqlQuery> query() const
    {
        if (!m_error.isEmpty())
            return std::nullopt;
        // false keeps database() from trying to open the connection again.
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        return query;
    }
    QString sqlName() const { return m_sqlName; }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_sqlName;
    QString m_error;
};

} // namespace

QString CheckAgenda::tableName(Kind kind)
{
    return kind == Kind::Received ? QStringLiteral("TblChRecebido.DB")
                                  : QStringLiteral("TblChEmitido.DB");
}

const QList<CheckAgenda::Check> &CheckAgenda::checks(Kind kind) const
{
    return kind == Kind::Received ? m_received : m_issued;
}

double CheckAgenda::total(Kind kind) const
{
    qint64 cents = 0;
    for (const Check &check : checks(kind))
        cents += Money::cents(check.valor);
    return cents / 100.0;
}

bool CheckAgenda::read(const QString &directory, const Filter &filter)
{
    m_received.clear();
    m_issued.clear();
    m_days.clear();
    m_error.clear();
    if (!readTable(directory, Kind::Received, filter) ||
        !readTable(directory, Kind::Issued, filter)) {
        m_received.clear();
        m_issued.clear();
        return false;
    }
    // Sums in whole cents, so that many amounts add up without drifting.
    QMap<QDate, QPair<qint64, qint64>> cents;
    // A day first met starts at 0 and 0, so one with checks of a single kind shows zero for the
    // other; the map's order makes m_days run by date.
    for (const Check &check : m_received)
        cents[check.due].first += Money::cents(check.valor);
    for (const Check &check : m_issued)
        cents[check.due].second += Money::cents(check.valor);
    for (auto day = cents.cbegin(); day != cents.cend(); ++day)
        m_days.append({day.key(), day->first / 100.0, day->second / 100.0});
    return true;
}

bool CheckAgenda::readTable(const QString &directory, Kind kind, const Filter &filter)
{
    const TableReader reader(directory, tableName(kind));
    std::optional<QSqlQuery> query = reader.query();
    // due is BomPara, or Emissao when BomPara is empty or NULL; with neither it is NULL and
    // BETWEEN drops the row. Both ends of the period count.
    if (query) {
        // Dates are stored as ISO text, so the period is a range of texts.
        query->prepare(QStringLiteral("SELECT _id, Codigo, Banco, Nominal, Valor, due FROM "
                                      "(SELECT *, COALESCE(NULLIF(BomPara, ''), "
                                      "NULLIF(Emissao, '')) AS due FROM \"%1\") "
                                      "WHERE due BETWEEN ? AND ? ORDER BY due, _ordem, _id")
                           .arg(reader.sqlName()));
        query->addBindValue(filter.from.toString(Qt::ISODate));
        query->addBindValue(filter.to.toString(Qt::ISODate));
    }
    if (!query || !query->exec()) {
        m_error = query ? QObject::tr("Não foi possível ler a tabela %1: %2")
                              .arg(tableName(kind), query->lastError().text())
                        : reader.error();
        return false;
    }
    // An empty filter text lets every check pass; otherwise the bank must match whole, while the
    // payee need only occur within Nominal.
    const QString bank = TextMatch::folded(filter.bank);
    const QString payee = TextMatch::folded(filter.payee);
    QList<Check> &checks = kind == Kind::Received ? m_received : m_issued;
    while (query->next()) {
        Check check;
        check.id = query->value(0).toLongLong();
        // toInt() would turn NULL into 0; skipping it leaves the member's own default.
        if (!query->value(1).isNull())
            check.codigo = query->value(1).toInt();
        check.banco = query->value(2).toString();
        check.nominal = query->value(3).toString();
        check.valor = Money::rounded(query->value(4).toDouble());
        check.due = QDate::fromString(query->value(5).toString(), Qt::ISODate);
        // A date stored as something that is not a date falls on no day.
        if (!check.due.isValid())
            continue;
        if (!bank.isEmpty() && TextMatch::folded(check.banco) != bank)
            continue;
        if (!payee.isEmpty() && !TextMatch::contains(check.nominal, payee))
            continue;
        // Both limits are inclusive and see the amount as rounded above.
        if ((filter.minimum && check.valor < *filter.minimum) ||
            (filter.maximum && check.valor > *filter.maximum))
            continue;
        checks.append(check);
    }
    return true;
}

// Counts the rows that come before the check by _ordem, then _id: with rows (1,4), (1,7) and
// (2,3), id 3 gives 2. The count fits the cursor only while it lists the same rows in that order.
// An id not in the table yields no row, hence false rather than position 0.
bool CheckAgenda::moveTo(TableCursor *cursor, qint64 id)
{
    if (!cursor->first())
        return false;
    const TableReader reader(cursor->databaseName(), cursor->tableName());
    std::optional<QSqlQuery> query = reader.query();
    if (!query)
        return false;
    query->prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"%1\" AS o WHERE o._ordem < "
                                  "r._ordem OR (o._ordem = r._ordem AND o._id < r._id)) "
                                  "FROM \"%1\" AS r WHERE r._id = ?")
                       .arg(reader.sqlName()));
    query->addBindValue(id);
    if (!query->exec() || !query->next())
        return false;
    return cursor->moveTo(query->value(0).toInt());
}
