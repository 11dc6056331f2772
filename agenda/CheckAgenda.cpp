#include "agenda/CheckAgenda.h"

#include "core/Money.h"
#include "core/TextMatch.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <limits>

namespace {

// The day a check is due, as stored: BomPara, or Emissao when BomPara is empty or blank.
const QString DueColumn = QStringLiteral("COALESCE(NULLIF(TRIM(BomPara), ''), "
                                         "NULLIF(TRIM(Emissao), ''))");

// How many checks are read between two reports of the progress.
constexpr int ProgressStep = 4096;

// A read-only connection of its own to one table's file, closed when it goes.
class TableReader
{
public:
    TableReader(const QString &directory, const QString &tableName)
        : m_name(QStringLiteral("CheckAgenda-") + QUuid::createUuid().toString()),
          m_sqlName(TableDefinition::find(tableName)->sqlName()), m_tableName(tableName)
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

    // Runs statement, in which %1 stands for the table, with values bound in order; empty with
    // the reason in error() when the table cannot be read.
    std::optional<QSqlQuery> run(const QString &statement, const QVariantList &values = {})
    {
        if (!m_error.isEmpty())
            return std::nullopt;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        query.prepare(statement.arg(m_sqlName));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            m_error = QObject::tr("Não foi possível ler a tabela %1: %2")
                          .arg(m_tableName, query.lastError().text());
            return std::nullopt;
        }
        return query;
    }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_sqlName;
    QString m_tableName;
    QString m_error;
};

} // namespace

QString CheckAgenda::tableName(Kind kind)
{
    return kind == Kind::Received ? QStringLiteral("TblChRecebido.DB")
                                  : QStringLiteral("TblChEmitido.DB");
}

QDate CheckAgenda::earliestDue(const QString &directory)
{
    QDate earliest;
    for (const Kind kind : {Kind::Received, Kind::Issued}) {
        TableReader reader(directory, tableName(kind));
        // Dates are stored as ISO text: the least text of a date is the earliest day.
        std::optional<QSqlQuery> query = reader.run(
            QStringLiteral("SELECT MIN(due) FROM (SELECT %2 AS due FROM \"%1\") WHERE due "
                           "BETWEEN '0001-01-01' AND '9999-12-31'")
                .arg(QStringLiteral("%1"), DueColumn));
        if (!query)
            return QDate();
        if (!query->next())
            continue;
        const QDate due = QDate::fromString(query->value(0).toString(), Qt::ISODate);
        if (due.isValid() && (!earliest.isValid() || due < earliest))
            earliest = due;
    }
    return earliest;
}

qint64 CheckAgenda::checkCount(const QString &directory)
{
    qint64 count = 0;
    for (const Kind kind : {Kind::Received, Kind::Issued}) {
        TableReader reader(directory, tableName(kind));
        std::optional<QSqlQuery> query = reader.run(QStringLiteral("SELECT COUNT(*) FROM \"%1\""));
        if (query && query->next())
            count += query->value(0).toLongLong();
    }
    return count;
}

CheckAgenda::Check CheckAgenda::check(Kind kind, int position) const
{
    const Stored &stored = m_read[index(kind)].at(m_listed[index(kind)].at(position));
    Check check;
    check.id = stored.id;
    check.due = QDate::fromJulianDay(stored.due);
    if (stored.hasCodigo)
        check.codigo = stored.codigo;
    check.banco = m_banks.at(stored.bank);
    check.nominal = QString::fromUtf8(m_texts.constData() + stored.textAt, stored.nominalSize);
    check.cents = stored.cents;
    return check;
}

const QList<CheckAgenda::Check> &CheckAgenda::checks(Kind kind) const
{
    const int k = index(kind);
    if (!m_checksMade[k]) {
        m_checks[k].clear();
        for (int i = 0; i < count(kind); ++i)
            m_checks[k].append(check(kind, i));
        m_checksMade[k] = true;
    }
    return m_checks[k];
}

bool CheckAgenda::read(const QString &directory, const Filter &filter, const Progress &progress)
{
    for (QList<Stored> &checks : m_read)
        checks.clear();
    m_texts.clear();
    m_banks.clear();
    m_error.clear();
    m_filter = filter;
    int read = 0;
    QHash<QString, qint32> banks;
    const bool whole = readTable(directory, Kind::Received, progress, &read, &banks) &&
                       readTable(directory, Kind::Issued, progress, &read, &banks);
    if (!whole) {
        for (QList<Stored> &checks : m_read)
            checks.clear();
    }
    for (QList<Stored> &checks : m_read)
        checks.squeeze();
    m_texts.squeeze();
    refilter(filter);
    return whole;
}

bool CheckAgenda::payeeShows(const Stored &check, const QString &foldedPayee,
                             const QByteArray &foldedPayeeUtf8) const
{
    const char *text = m_texts.constData() + check.textAt;
    if (check.plain)
        return QLatin1StringView(text, check.nominalSize)
            .contains(foldedPayee, Qt::CaseInsensitive);
    return QByteArrayView(text + check.nominalSize, check.foldedSize).contains(foldedPayeeUtf8);
}

void CheckAgenda::refilter(const Filter &filter)
{
    m_filter = Filter{m_filter.from, m_filter.to,    filter.bank,
                      filter.payee,  filter.minimum, filter.maximum};
    const QString bank = TextMatch::folded(filter.bank);
    const QString payee = TextMatch::folded(filter.payee);
    const QByteArray payeeUtf8 = payee.toUtf8();
    const std::optional<qint64> minimum =
        filter.minimum ? std::optional<qint64>(Money::cents(*filter.minimum)) : std::nullopt;
    const std::optional<qint64> maximum =
        filter.maximum ? std::optional<qint64>(Money::cents(*filter.maximum)) : std::nullopt;
    // Each bank's name is compared once, not once per check.
    QList<bool> bankWanted(m_banks.size(), true);
    if (!bank.isEmpty()) {
        for (int i = 0; i < m_banks.size(); ++i)
            bankWanted[i] = TextMatch::folded(m_banks.at(i)) == bank;
    }
    const auto wanted = [&](const Stored &check) {
        return bankWanted.at(check.bank) && (!minimum || check.cents >= *minimum) &&
               (!maximum || check.cents <= *maximum) &&
               (payee.isEmpty() || payeeShows(check, payee, payeeUtf8));
    };
    // Each kind's checks are in the order of their days: its sums per day come in that order,
    // and the two kinds' days are merged. Sums are in whole cents, so that many amounts add up
    // without drifting.
    QList<Day> days[2];
    for (const int k : {0, 1}) {
        const QList<Stored> &read = m_read[k];
        QList<qint32> &listed = m_listed[k];
        listed.clear();
        m_total[k] = 0;
        m_checksMade[k] = false;
        m_checks[k].clear();
        for (qint32 i = 0; i < read.size(); ++i) {
            const Stored &check = read.at(i);
            if (!wanted(check))
                continue;
            listed.append(i);
            m_total[k] += check.cents;
            if (days[k].isEmpty() || days[k].last().date.toJulianDay() != check.due)
                days[k].append({QDate::fromJulianDay(check.due)});
            (k == 0 ? days[k].last().received : days[k].last().issued) += check.cents;
        }
    }
    m_days.clear();
    qsizetype r = 0;
    qsizetype i = 0;
    while (r < days[0].size() || i < days[1].size()) {
        if (i == days[1].size() || (r < days[0].size() && days[0].at(r).date < days[1].at(i).date))
            m_days.append(days[0].at(r++));
        else if (r == days[0].size() || days[1].at(i).date < days[0].at(r).date)
            m_days.append(days[1].at(i++));
        else
            m_days.append({days[0].at(r).date, days[0].at(r++).received, days[1].at(i++).issued});
    }
}

bool CheckAgenda::readTable(const QString &directory, Kind kind, const Progress &progress,
                            int *read, QHash<QString, qint32> *banks)
{
    TableReader reader(directory, tableName(kind));
    // Dates are stored as ISO text, so the period is a range of texts.
    std::optional<QSqlQuery> query =
        reader.run(QStringLiteral("SELECT _id, Codigo, Banco, Nominal, Valor, due FROM "
                                  "(SELECT *, %2 AS due FROM \"%1\") "
                                  "WHERE due BETWEEN ? AND ? ORDER BY due, _ordem, _id")
                       .arg(QStringLiteral("%1"), DueColumn),
                   {m_filter.from.toString(Qt::ISODate), m_filter.to.toString(Qt::ISODate)});
    if (!query) {
        m_error = reader.error();
        return false;
    }
    QList<Stored> &checks = m_read[index(kind)];
    // The checks come in the order of their days: a day's text is read as a date once.
    QString dueText;
    QDate due;
    while (query->next()) {
        const QString text = query->value(5).toString();
        if (text != dueText) {
            dueText = text;
            due = QDate::fromString(text, Qt::ISODate);
        }
        // A date stored as something that is not a date falls on no day.
        if (!due.isValid())
            continue;
        Stored check;
        check.id = query->value(0).toLongLong();
        const QVariant codigo = query->value(1);
        check.hasCodigo = !codigo.isNull();
        check.codigo = codigo.toInt();
        const QString banco = query->value(2).toString();
        check.bank = banks->value(banco, qint32(m_banks.size()));
        if (check.bank == m_banks.size()) {
            banks->insert(banco, check.bank);
            m_banks.append(banco);
        }
        const QString nominal = query->value(3).toString();
        check.plain = TextMatch::isPlain(nominal);
        // A payee's name is never that long in this system's tables; one from elsewhere is kept
        // cut.
        const QByteArray utf8 = nominal.toUtf8().left(std::numeric_limits<quint16>::max());
        const QByteArray folded =
            check.plain
                ? QByteArray()
                : TextMatch::folded(nominal).toUtf8().left(std::numeric_limits<quint16>::max());
        check.textAt = qint32(m_texts.size());
        check.nominalSize = quint16(utf8.size());
        check.foldedSize = quint16(folded.size());
        m_texts += utf8;
        m_texts += folded;
        check.cents = Money::cents(query->value(4).toDouble());
        check.due = qint32(due.toJulianDay());
        checks.append(check);
        if (++*read % ProgressStep == 0 && progress && !progress(*read))
            return false;
    }
    return true;
}
