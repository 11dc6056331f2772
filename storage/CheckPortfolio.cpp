/*
 * Reads and changes the history and extra data kept beside one check table, the received or the
 * issued one as the constructor's side decides. An open has to succeed before the other instance
 * work, because it stores the engine they share; banks uses an engine of its own. Reading is
 * handed to a PortfolioReader made for the call. Each writing method opens a Transaction, compares
 * the stored state inside it and commits last, so leaving early undoes what it had written.
 */
#include "storage/CheckPortfolio.h"

#include "core/CnpjCpf.h"
#include "core/ValorPorExtenso.h"
#include "storage/PortfolioReader.h"
#include "storage/SqliteEngine.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CheckPortfolio", text);
}

// An invalid date becomes NULL; a valid one is stored as year-month-day text, which sorts in date
// order.
QVariant dateToSql(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// Empty text is stored as NULL. It reads back as an empty string, so setData's comparison sees no
// difference between the two.
QVariant textToSql(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The engine's writer transaction, rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(TableEngine &engine) : m_engine(engine) {}
    ~Transaction()
    {
        // Reached by each early return of a caller after begin, which is why none of them rolls
        // back explicitly.
        if (m_open)
            m_engine.rollback();
    }
    bool begin(QString *error)
    {
        // An engine whose begin failed has no transaction open.
        const QSqlError failure = m_engine.begin();
        m_open = !failure.isValid();
        if (failure.isValid())
            *error = m_engine.errorText(failure);
        return m_open;
    }
    bool commit(QString *error)
    {
        const QSqlError failure = m_engine.commit();
        if (failure.isValid()) {
            *error = m_engine.errorText(failure);
            return false;
        }
        // Cleared only after a successful commit, so that a failed one is still rolled back by the
        // destructor.
        m_open = false;
        return true;
    }

private:
    // Held by reference: the engine has to outlive the transaction.
    TableEngine &m_engine;
    bool m_open = false;
};

} // namespace

CheckPortfolio::CheckPortfolio(CheckEvent::Side side)
    : m_side(side), m_table(side == CheckEvent::Side::Recebido ? &TableDefinition::chRecebido()
                                                               : &TableDefinition::chEmitido())
{
}

QString CheckPortfolio::eventsTable() const
{
    return PortfolioTables::eventsTable(*m_table);
}

QString CheckPortfolio::dataTable() const
{
    return PortfolioTables::dataTable(*m_table);
}

// Returns false in all cases, so a caller can store the message and leave in one statement.
bool CheckPortfolio::failed(const QSqlQuery &query, QString *error) const
{
    *error = m_engine->errorText(query.lastError());
    return false;
}

bool CheckPortfolio::open(std::unique_ptr<TableEngine> engine, const QString &dir, QString *error)
{
    // The previous engine goes first, so a failed open leaves none in place instead of one still
    // on the old folder.
    m_engine.reset();
    *error = engine->open(*m_table, dir);
    if (!error->isEmpty())
        return false;
    // Stored before prepareTables, which works through m_engine, and dropped again if that fails.
    m_engine = std::move(engine);
    if (!prepareTables(error)) {
        m_engine.reset();
        return false;
    }
    return true;
}

bool CheckPortfolio::open(const QString &dir, QString *error)
{
    return open(std::make_unique<SqliteEngine>(), dir, error);
}

bool CheckPortfolio::prepareTables(QString *error)
{
    // The server's schema is only used once it holds them (ServerSchema).
    if (m_engine->database().driverName() != QLatin1String("QSQLITE"))
        return true;
    QStringList wanted;
    for (const Table &table : PortfolioTables::beside(*m_table))
        wanted << table.name;
    QSqlQuery query(m_engine->database());
    // Gives two answers: the return value tells whether the queries ran, and any tells whether at
    // least one wanted table is absent.
    const auto missing = [&](bool *any) {
        *any = false;
        for (const QString &name : wanted) {
            query.prepare(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
            query.addBindValue(name);
            if (!query.exec())
                return failed(query, error);
            *any = *any || !query.next();
        }
        return true;
    };
    bool any = false;
    if (!missing(&any))
        return false;
    // The usual case ends here, without taking a writer transaction.
    if (!any)
        return true;
    Transaction transaction(*m_engine);
    if (!transaction.begin(error) || !missing(&any))
        return false;
    // Closes the last SELECT, so that it is not still open on the connection while the tables are
    // made and committed.
    query.finish();
    return PortfolioTables::make(m_engine->database(), *m_table, error) &&
           transaction.commit(error);
}

bool CheckPortfolio::checks(QList<PortfolioCheck> *checks, QString *error)
{
    return PortfolioReader(*m_engine, *m_table, m_side).checks(checks, error);
}

bool CheckPortfolio::history(qint64 check, QList<CheckEventRecord> *events, QString *error)
{
    return PortfolioReader(*m_engine, *m_table, m_side).history(check, events, error);
}

bool CheckPortfolio::events(QList<PortfolioEvent> *events, QString *error)
{
    return PortfolioReader(*m_engine, *m_table, m_side).events(events, error);
}

bool CheckPortfolio::table(QList<FieldDef> *fields, QList<QVariantList> *rows, QString *error)
{
    return PortfolioReader(*m_engine, *m_table, m_side).table(fields, rows, error);
}

// Tells three cases apart. A deleted check gives no row and exists is false; a check without
// history gives a row whose event is NULL, so eventId is 0; otherwise the event comes back. The
// last event is the one with the highest _id, not the latest date: of events 4 and 9 it is 9, even
// if 4 bears a later date.
bool CheckPortfolio::lastEvent(qint64 check, CheckEvent::Last *last, qint64 *eventId, bool *exists,
                               QString *error)
{
    QSqlQuery query(m_engine->database());
    query.prepare(QStringLiteral("SELECT e._id, e.\"Tipo\" FROM \"%1\" c LEFT JOIN \"%2\" e ON "
                                 "e._id = (SELECT max(_id) FROM \"%2\" WHERE cheque = c._id) "
                                 "WHERE c._id = ?")
                      .arg(m_table->sqlName(), eventsTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    *exists = query.next();
    *eventId = *exists ? query.value(0).toLongLong() : 0;
    *last = *exists ? CheckEvent::fromKey(query.value(1).toString()) : std::nullopt;
    // A missing check is not a failure here; the callers look at exists and choose the message.
    return true;
}

// Records one event on all the given checks or on none: if the third of three is refused, the two
// rows already inserted are rolled back.
bool CheckPortfolio::record(const QList<qint64> &ids, const CheckEventRecord &event, QString *error)
{
    Transaction transaction(*m_engine);
    if (!transaction.begin(error))
        return false;
    QSqlQuery insert(m_engine->database());
    insert.prepare(QStringLiteral("INSERT INTO \"%1\" (cheque, \"Tipo\", \"Data\", \"Conta\", "
                                  "\"Motivo\", \"Destino\", \"Obs\") VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(eventsTable()));
    for (qint64 id : ids) {
        CheckEvent::Last last;
        qint64 eventId = 0;
        bool exists = false;
        // Read inside the transaction and afresh for each check. An id listed twice is therefore
        // judged the second time against the event just inserted for it.
        if (!lastEvent(id, &last, &eventId, &exists, error))
            return false;
        const QString refusal =
            exists ? CheckEvent::refusal(m_side, last, event.kind) : tr("O cheque foi excluído.");
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        // The values are bound by position, so their order has to follow the column list of the
        // INSERT.
        insert.addBindValue(id);
        insert.addBindValue(CheckEvent::key(event.kind));
        insert.addBindValue(dateToSql(event.data));
        // Zero stands for no account, and in the next line for no reason, and is stored as NULL.
        insert.addBindValue(event.conta ? QVariant(event.conta) : QVariant());
        insert.addBindValue(event.motivo ? QVariant(event.motivo) : QVariant());
        insert.addBindValue(textToSql(event.destino));
        insert.addBindValue(textToSql(event.obs));
        if (!insert.exec())
            return failed(insert, error);
    }
    return transaction.commit(error);
}

// lastEventId is the event the caller believes to be the last. Only the event row is removed: as
// the state of a check is derived from its highest event, the one before it becomes current again.
bool CheckPortfolio::undoLast(qint64 check, qint64 lastEventId, QString *error)
{
    Transaction transaction(*m_engine);
    if (!transaction.begin(error))
        return false;
    CheckEvent::Last last;
    qint64 eventId = 0;
    bool exists = false;
    if (!lastEvent(check, &last, &eventId, &exists, error))
        return false;
    // If the caller saw event 12 and 13 has been recorded since, the numbers differ and nothing is
    // removed. The test for 0 covers a check without events, where both numbers would be 0 and
    // seem to agree.
    if (!exists || eventId != lastEventId || lastEventId == 0) {
        *error = tr("O histórico deste cheque foi alterado em outra cópia do programa; nada foi "
                    "desfeito.");
        return false;
    }
    QSqlQuery query(m_engine->database());
    query.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE _id = ?").arg(eventsTable()));
    query.addBindValue(eventId);
    if (!query.exec())
        return failed(query, error);
    return transaction.commit(error);
}

bool CheckPortfolio::refuseDuplicate(const QString &cmc7, qint64 check, QString *error)
{
    // A check without a CMC-7 is not compared, so any number of them may lack one.
    if (cmc7.isEmpty())
        return true;
    QSqlQuery query(m_engine->database());
    // The check's own row is left out, so saving it again with an unchanged code is not refused.
    query.prepare(
        QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"Cmc7\" = ? AND cheque <> ?").arg(dataTable()));
    query.addBindValue(cmc7);
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    if (!query.next())
        return true;
    *error = tr("Este cheque já está cadastrado: o CMC-7 %1 já foi lido.").arg(cmc7);
    return false;
}

// Opens no transaction of its own, so the caller has to hold one: otherwise a failed INSERT would
// leave the check without the row deleted before it.
bool CheckPortfolio::writeData(qint64 check, const ReceivedCheckData &data, QString *error)
{
    // The old row goes first, which both engines do alike.
    QSqlQuery query(m_engine->database());
    query.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE cheque = ?").arg(dataTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    query.prepare(QStringLiteral("INSERT INTO \"%1\" (cheque, \"Emitente\", \"CpfCnpj\", "
                                 "\"Telefone\", \"NumeroCheque\", \"BancoCheque\", \"Cmc7\") "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(dataTable()));
    query.addBindValue(check);
    // The order matches the columns above. The CPF or CNPJ is formatted here, at the point of
    // writing; the other texts go in as given.
    for (const QString &text : {data.emitente, CnpjCpf::formatted(data.cpfCnpj), data.telefone,
                                data.numero, data.bancoCheque, data.cmc7})
        query.addBindValue(textToSql(text));
    return query.exec() || failed(query, error);
}

// The shown argument is the data as the caller last read it. It is compared with the stored row
// before writing, so a change made elsewhere in the meantime is not overwritten.
bool CheckPortfolio::setData(qint64 check, const ReceivedCheckData &shown,
                             const ReceivedCheckData &data, QString *error)
{
    *error = data.refusal();
    // Data refused by its own rules never gets as far as a transaction.
    if (!error->isEmpty())
        return false;
    Transaction transaction(*m_engine);
    if (!transaction.begin(error))
        return false;
    QSqlQuery query(m_engine->database());
    // The join starts from the check, so one without a data row still gives a result, with all
    // fields NULL. No result at all means that the check itself is gone.
    query.prepare(QStringLiteral("SELECT d.\"Emitente\", d.\"CpfCnpj\", d.\"Telefone\", "
                                 "d.\"NumeroCheque\", d.\"BancoCheque\", d.\"Cmc7\" FROM \"%1\" c "
                                 "LEFT JOIN \"%2\" d ON d.cheque = c._id WHERE c._id = ?")
                      .arg(m_table->sqlName(), dataTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    if (!query.next()) {
        *error = tr("O cheque foi excluído.");
        return false;
    }
    // Filled by position, so the SELECT has to keep the order of the fields in ReceivedCheckData.
    const ReceivedCheckData stored = {query.value(0).toString(), query.value(1).toString(),
                                      query.value(2).toString(), query.value(3).toString(),
                                      query.value(4).toString(), query.value(5).toString()};
    if (!(stored == shown)) {
        *error = tr("Os dados deste cheque foram alterados em outra cópia do programa; nada foi "
                    "gravado.");
        return false;
    }
    // Evaluation stops at the first false: the duplicate test runs before the old row is deleted,
    // and the commit only after both have succeeded.
    return refuseDuplicate(data.cmc7, check, error) && writeData(check, data, error) &&
           transaction.commit(error);
}

// Adds the check and its data row together. The id is set before the data is written and
// committed, so it is good only when the method returns true.
bool CheckPortfolio::addReceived(const PortfolioCheck &check, qint64 *id, QString *error)
{
    *error = check.data.refusal();
    if (!error->isEmpty())
        return false;
    Transaction transaction(*m_engine);
    if (!transaction.begin(error))
        return false;
    // The new check has no id yet, so 0 is passed and its code is compared with those of the
    // stored checks.
    if (!refuseDuplicate(check.data.cmc7, 0, error))
        return false;
    QSqlQuery query(m_engine->database());
    // The check goes to the end of the listing: with a highest _ordem of 7 it gets 8, and in an
    // empty table coalesce turns the missing maximum into 0, giving 1. RETURNING hands back the
    // new id in the same statement.
    query.prepare(QStringLiteral("INSERT INTO \"%1\" (_ordem, \"Codigo\", \"Banco\", "
                                 "\"Agencia\", \"Conta\", \"Emissao\", \"Valor\", "
                                 "\"ValorExtenso\", \"Nominal\", \"BomPara\") VALUES ((SELECT "
                                 "coalesce(max(_ordem), 0) + 1 FROM \"%1\"), ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?) RETURNING _id")
                      .arg(m_table->sqlName()));
    query.addBindValue(check.codigo);
    query.addBindValue(textToSql(check.banco));
    query.addBindValue(textToSql(check.agencia));
    query.addBindValue(textToSql(check.conta));
    query.addBindValue(dateToSql(check.emissao));
    query.addBindValue(check.valor);
    // The words are derived from the amount here, not taken from the caller; an amount that yields
    // none is stored with NULL.
    query.addBindValue(
        textToSql(ValorPorExtenso(Money::fromDouble(check.valor)).value_or(QString())));
    query.addBindValue(textToSql(check.nominal));
    query.addBindValue(dateToSql(check.bomPara));
    if (!query.exec() || !query.next())
        return failed(query, error);
    *id = query.value(0).toLongLong();
    // Ends the INSERT, which RETURNING keeps open as a statement with results; SQLite refuses to
    // commit while a writing statement is unfinished.
    query.finish();
    return writeData(*id, check.data, error) && transaction.commit(error);
}

// Uses no member of the class: the engine belongs to this call and is released when it ends, after
// the query that runs on it.
bool CheckPortfolio::banks(std::unique_ptr<TableEngine> engine, const QString &dir,
                           QList<BankAccount> *banks, QString *error)
{
    const TableDefinition *table = &TableDefinition::banco();
    *error = engine->open(*table, dir);
    if (!error->isEmpty())
        return false;
    QSqlQuery query(engine->database());
    if (!query.exec(QStringLiteral("SELECT _id, \"Codigo\", \"Nome\" FROM \"%1\" ORDER BY "
                                   "_ordem, _id")
                        .arg(table->sqlName()))) {
        *error = engine->errorText(query.lastError());
        return false;
    }
    // Cleared only once the query has run, so a failure leaves the caller's list as it was.
    banks->clear();
    while (query.next())
        banks->append({query.value(0).toLongLong(), query.value(1), query.value(2).toString()});
    return true;
}

bool CheckPortfolio::banks(const QString &dir, QList<BankAccount> *banks, QString *error)
{
    return CheckPortfolio::banks(std::make_unique<SqliteEngine>(), dir, banks, error);
}

QString CheckPortfolio::bankName(const QList<BankAccount> &banks, int code)
{
    for (const BankAccount &bank : banks) {
        // A bank without a code is skipped explicitly, because a null value converts to 0 and
        // would answer to code 0. When two banks share a code, the first in the list wins.
        if (!bank.codigo.isNull() && bank.codigo.toInt() == code)
            return bank.nome;
    }
    // An unknown code gives an empty name, not an error.
    return QString();
}
