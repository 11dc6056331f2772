#include "agenda/CheckAgenda.h"

#include "agenda/CheckTableReader.h"
#include "core/Money.h"
#include "core/TextMatch.h"
#include "storage/CheckPortfolio.h"
#include "storage/TableDefinition.h"

#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <limits>

namespace {

// The day a check is due, as stored: BomPara, or Emissao when BomPara is empty. SQLite keeps the
// dates as text, where blank counts as empty; the server keeps them as dates.
QString dueColumn(bool server)
{
    return server ? QStringLiteral("COALESCE(\"BomPara\", \"Emissao\")")
                  : QStringLiteral("COALESCE(NULLIF(TRIM(\"BomPara\"), ''), "
                                   "NULLIF(TRIM(\"Emissao\"), ''))");
}

// The room set aside for a payee's name and its folded form, in bytes: room for common names.
constexpr qint64 ReservedTextBytes = 32;

// How many checks are read between two reports of the progress.
constexpr int ProgressStep = 4096;

} // namespace

QString CheckAgenda::tableName(Kind kind)
{
    return kind == Kind::Received ? TableDefinition::chRecebido().fileName()
                                  : TableDefinition::chEmitido().fileName();
}

QDate CheckAgenda::earliestDue(const Store &store)
{
    QDate earliest;
    for (const Kind kind : {Kind::Received, Kind::Issued}) {
        CheckTableReader reader(store, tableName(kind));
        // Dates are stored as ISO text on SQLite: the least text of a date is the earliest day.
        std::optional<QSqlQuery> query = reader.run(
            QStringLiteral("SELECT MIN(due) FROM (SELECT %2 AS due FROM \"%1\") d WHERE due "
                           "BETWEEN '0001-01-01' AND '9999-12-31'")
                .arg(QStringLiteral("%1"), dueColumn(reader.isServer())));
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

qint64 CheckAgenda::checkCount(const Store &store)
{
    qint64 count = 0;
    for (const Kind kind : {Kind::Received, Kind::Issued}) {
        CheckTableReader reader(store, tableName(kind));
        std::optional<QSqlQuery> query = reader.run(QStringLiteral("SELECT COUNT(*) FROM \"%1\""));
        if (query && query->next())
            count += query->value(0).toLongLong();
    }
    return count;
}

CheckAgenda::Check CheckAgenda::check(Kind kind, int position) const
{
    const Table &table = m_tables[index(kind)];
    const Stored &stored = table.checks.at(m_listed[index(kind)].at(position));
    Check check;
    check.id = stored.id;
    check.due = QDate::fromJulianDay(stored.due);
    if (stored.hasCodigo)
        check.codigo = stored.codigo;
    check.banco = table.banks.at(stored.bank);
    check.nominal = QString::fromUtf8(table.texts.constData() + stored.textAt, stored.nominalSize);
    check.cents = stored.cents;
    check.last = lastOf(stored);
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

bool CheckAgenda::read(const Store &store, const Filter &filter, const Progress &progress)
{
    m_filter = filter;
    m_error.clear();
    for (Table &table : m_tables)
        table = Table();
    std::atomic<int> read = 0;
    std::atomic<bool> stopped = false;
    // Told once per step of checks read in either table.
    const auto going = [&] {
        const int sofar = read += ProgressStep;
        if (progress && !progress(sofar))
            stopped = true;
        return !stopped;
    };
    QFuture<bool> received = QtConcurrent::run(&CheckAgenda::readTable, store, Kind::Received,
                                               filter, going, &m_tables[0]);
    const bool issued = readTable(store, Kind::Issued, filter, going, &m_tables[1]);
    const bool whole = received.result() && issued;
    if (!whole) {
        m_error = !m_tables[0].error.isEmpty() ? m_tables[0].error : m_tables[1].error;
        for (Table &table : m_tables)
            table = Table();
    }
    m_returnedTotal = 0;
    for (const Check &check : m_tables[0].returned)
        m_returnedTotal += check.cents;
    refilter(filter);
#ifdef __GLIBC__
    // What the reading used for a moment, in both threads, goes back to the system, so that an
    // open agenda holds no more than its checks.
    malloc_trim(0);
#endif
    return whole;
}

bool CheckAgenda::payeeShows(const Table &table, const Stored &check, const QString &foldedPayee,
                             const QByteArray &foldedPayeeUtf8) const
{
    const char *text = table.texts.constData() + check.textAt;
    if (check.plain)
        return QLatin1StringView(text, check.nominalSize)
            .contains(foldedPayee, Qt::CaseInsensitive);
    return QByteArrayView(text + check.nominalSize, check.foldedSize).contains(foldedPayeeUtf8);
}

void CheckAgenda::refilter(const Filter &filter)
{
    m_filter = Filter{m_filter.from,  m_filter.to,    filter.bank,      filter.payee,
                      filter.minimum, filter.maximum, filter.everyCheck};
    const QString bank = TextMatch::folded(filter.bank);
    const QString payee = TextMatch::folded(filter.payee);
    const QByteArray payeeUtf8 = payee.toUtf8();
    const std::optional<qint64> minimum =
        filter.minimum ? std::optional<qint64>(Money::fromDouble(*filter.minimum).cents())
                       : std::nullopt;
    const std::optional<qint64> maximum =
        filter.maximum ? std::optional<qint64>(Money::fromDouble(*filter.maximum).cents())
                       : std::nullopt;
    // Each kind's checks are in the order of their days: its sums per day come in that order,
    // and the two kinds' days are merged. Sums are in whole cents, so that many amounts add up
    // without drifting.
    QList<Day> days[2];
    for (const int k : {0, 1}) {
        const Table &table = m_tables[k];
        // Each bank's name is compared once, not once per check.
        QList<bool> bankWanted(table.banks.size(), true);
        if (!bank.isEmpty()) {
            for (int i = 0; i < table.banks.size(); ++i)
                bankWanted[i] = TextMatch::folded(table.banks.at(i)) == bank;
        }
        QList<qint32> &listed = m_listed[k];
        listed.clear();
        listed.reserve(table.checks.size());
        m_total[k] = 0;
        m_checksMade[k] = false;
        m_checks[k].clear();
        for (qint32 i = 0; i < table.checks.size(); ++i) {
            const Stored &check = table.checks.at(i);
            if ((!filter.everyCheck && !CheckEvent::isOpen(side(Kind(k)), lastOf(check))) ||
                !bankWanted.at(check.bank) || (minimum && check.cents < *minimum) ||
                (maximum && check.cents > *maximum) ||
                (!payee.isEmpty() && !payeeShows(table, check, payee, payeeUtf8)))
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

bool CheckAgenda::readTable(const Store &store, Kind kind, const Filter &period,
                            const std::function<bool()> &going, Table *table)
{
    CheckTableReader reader(store, tableName(kind));
    // The histories the portfolio keeps beside the checks, in the same file, once it has been
    // opened; before that every check is still in the drawer or to be debited.
    const QList<CheckPortfolio::Table> beside =
        CheckPortfolio::tablesBeside(*TableDefinition::find(tableName(kind)));
    const QString events = beside.first().name;
    // Room for every check of the table is set aside at once, and what the period leaves unused
    // given back at the end: growing step by step would leave the memory of every smaller step
    // behind. Room never written to takes no memory.
    std::optional<QSqlQuery> count = reader.run(QStringLiteral("SELECT COUNT(*), (%2) FROM \"%1\"")
                                                    .arg(QStringLiteral("%1"), reader.tableCount()),
                                                {events});
    bool histories = false;
    if (count && count->next()) {
        table->checks.reserve(count->value(0).toLongLong());
        table->texts.reserve(count->value(0).toLongLong() * ReservedTextBytes);
        histories = count->value(1).toInt() > 0;
    }
    // Done with before the next statement on the connection, which the server would otherwise
    // find still sending.
    count.reset();
    const QString lastEvent =
        histories
            ? QStringLiteral("(SELECT e.\"Tipo\" FROM \"%1\" e WHERE e.cheque = c._id ORDER BY "
                             "e._id DESC LIMIT 1)")
                  .arg(events)
            : QStringLiteral("NULL");
    // Dates are stored as ISO text, so the period is a range of texts.
    std::optional<QSqlQuery> query = reader.run(
        QStringLiteral("SELECT c._id, c.\"Codigo\", c.\"Banco\", c.\"Nominal\", c.\"Valor\", "
                       "c.due, %3 FROM "
                       "(SELECT *, %2 AS due FROM \"%1\") c "
                       "WHERE c.due BETWEEN ? AND ? ORDER BY c.due, c._ordem, c._id")
            .arg(QStringLiteral("%1"), dueColumn(reader.isServer()), lastEvent),
        {period.from.toString(Qt::ISODate), period.to.toString(Qt::ISODate)});
    if (!query) {
        table->error = reader.error();
        return false;
    }
    QHash<QString, qint32> banks;
    // The checks come in the order of their days: a day's text is read as a date once.
    QString dueText;
    QDate due;
    for (int read = 1; query->next(); ++read) {
        if (read % ProgressStep == 0 && !going())
            return false;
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
        check.bank = banks.value(banco, qint32(table->banks.size()));
        if (check.bank == table->banks.size()) {
            banks.insert(banco, check.bank);
            table->banks.append(banco);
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
        check.textAt = qint32(table->texts.size());
        check.nominalSize = quint16(utf8.size());
        check.foldedSize = quint16(folded.size());
        table->texts += utf8;
        table->texts += folded;
        check.cents = Money::fromDouble(query->value(4).toDouble()).cents();
        check.due = qint32(due.toJulianDay());
        const CheckEvent::Last last = CheckEvent::fromKey(query->value(6).toString());
        check.last = last ? quint8(int(*last) + 1) : 0;
        table->checks.append(check);
    }
    table->checks.squeeze();
    table->texts.squeeze();
    if (kind == Kind::Issued || !histories)
        return true;
    // The returned checks whose last event is still the return, whatever their dates, read once
    // the checks' statement is done with.
    query.reset();
    query =
        reader.run(QStringLiteral("SELECT c._id, c.\"Codigo\", c.\"Banco\", c.\"Valor\", "
                                  "d.\"Emitente\", d.\"Telefone\", e.\"Data\", "
                                  "e.\"Motivo\" FROM \"%2\" e JOIN \"%1\" c "
                                  "ON c._id = e.cheque LEFT JOIN \"%3\" d ON d.cheque = "
                                  "c._id WHERE e.\"Tipo\" = ? AND e._id = (SELECT max(_id) FROM "
                                  "\"%2\" WHERE cheque = e.cheque) ORDER BY e.\"Data\", e._id")
                       .arg(QStringLiteral("%1"), events, beside.value(1).name),
                   {CheckEvent::key(CheckEvent::Kind::Devolvido)});
    if (!query) {
        table->error = reader.error();
        return false;
    }
    while (query->next()) {
        Check check;
        check.id = query->value(0).toLongLong();
        if (!query->value(1).isNull())
            check.codigo = query->value(1).toInt();
        check.banco = query->value(2).toString();
        check.cents = Money::fromDouble(query->value(3).toDouble()).cents();
        check.emitente = query->value(4).toString();
        check.telefone = query->value(5).toString();
        check.returnedOn = QDate::fromString(query->value(6).toString(), Qt::ISODate);
        check.motivo = query->value(7).toInt();
        check.last = CheckEvent::Kind::Devolvido;
        table->returned.append(check);
    }
    return true;
}
