#include "agenda/CheckAgenda.h"

#include "core/Money.h"
#include "core/TextMatch.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableDefinition.h"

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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            m_error = QObject::tr("Não foi possível ler a tabela %1: %2")
                          .arg(tableName, db.lastError().text());
    }
    ~TableReader() { QSqlDatabase::removeDatabase(m_name); }

    // The query on the open connection; empty when opening failed.
    std::optional<QSqlQuery> query() const
    {
        if (!m_error.isEmpty())
            return std::nullopt;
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

bool CheckAgenda::read(const QString &directory, const Filter &filter)
{
    m_read[0].clear();
    m_read[1].clear();
    m_error.clear();
    const bool read = readTable(directory, Kind::Received, filter.from, filter.to) &&
                      readTable(directory, Kind::Issued, filter.from, filter.to);
    if (!read) {
        m_read[0].clear();
        m_read[1].clear();
    }
    refilter(filter);
    return read;
}

void CheckAgenda::refilter(const Filter &filter)
{
    const QString bank = TextMatch::folded(filter.bank);
    const QString payee = TextMatch::folded(filter.payee);
    const std::optional<qint64> minimum =
        filter.minimum ? std::optional<qint64>(Money::cents(*filter.minimum)) : std::nullopt;
    const std::optional<qint64> maximum =
        filter.maximum ? std::optional<qint64>(Money::cents(*filter.maximum)) : std::nullopt;
    const auto wanted = [&](const Check &check) {
        return (bank.isEmpty() || TextMatch::folded(check.banco) == bank) &&
               (payee.isEmpty() || TextMatch::contains(check.nominal, payee)) &&
               (!minimum || check.cents >= *minimum) && (!maximum || check.cents <= *maximum);
    };
    // Sums in whole cents, so that many amounts add up without drifting.
    QMap<QDate, QPair<qint64, qint64>> days;
    for (const Kind kind : {Kind::Received, Kind::Issued}) {
        const bool received = kind == Kind::Received;
        QList<Check> &checks = received ? m_received : m_issued;
        qint64 &total = received ? m_receivedCents : m_issuedCents;
        checks.clear();
        total = 0;
        for (const Check &check : m_read[received ? 0 : 1]) {
            if (!wanted(check))
                continue;
            checks.append(check);
            total += check.cents;
            (received ? days[check.due].first : days[check.due].second) += check.cents;
        }
    }
    m_days.clear();
    for (auto day = days.cbegin(); day != days.cend(); ++day)
        m_days.append({day.key(), day->first, day->second});
}

bool CheckAgenda::readTable(const QString &directory, Kind kind, const QDate &from, const QDate &to)
{
    const TableReader reader(directory, tableName(kind));
    std::optional<QSqlQuery> query = reader.query();
    if (query) {
        // Dates are stored as ISO text, so the period is a range of texts.
        query->prepare(QStringLiteral("SELECT _id, Codigo, Banco, Nominal, Valor, due FROM "
                                      "(SELECT *, COALESCE(NULLIF(BomPara, ''), "
                                      "NULLIF(Emissao, '')) AS due FROM \"%1\") "
                                      "WHERE due BETWEEN ? AND ? ORDER BY due, _ordem, _id")
                           .arg(reader.sqlName()));
        query->addBindValue(from.toString(Qt::ISODate));
        query->addBindValue(to.toString(Qt::ISODate));
    }
    if (!query || !query->exec()) {
        m_error = query ? QObject::tr("Não foi possível ler a tabela %1: %2")
                              .arg(tableName(kind), query->lastError().text())
                        : reader.error();
        return false;
    }
    QList<Check> &checks = m_read[kind == Kind::Received ? 0 : 1];
    while (query->next()) {
        Check check;
        check.id = query->value(0).toLongLong();
        if (!query->value(1).isNull())
            check.codigo = query->value(1).toInt();
        check.banco = query->value(2).toString();
        check.nominal = query->value(3).toString();
        check.cents = Money::cents(query->value(4).toDouble());
        check.due = QDate::fromString(query->value(5).toString(), Qt::ISODate);
        // A date stored as something that is not a date falls on no day.
        if (check.due.isValid())
            checks.append(check);
    }
    return true;
}
