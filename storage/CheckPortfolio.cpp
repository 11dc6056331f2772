#include "storage/CheckPortfolio.h"

#include "core/Cmc7Line.h"
#include "core/CnpjCpf.h"
#include "core/ValorPorExtenso.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableDefinition.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CheckPortfolio", text);
}

QVariant dateToSql(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

QDate dateFromSql(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

QVariant textToSql(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool isDigits(const QString &text, int size)
{
    if (text.size() != size)
        return false;
    for (QChar c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool failed(const QSqlQuery &query, QString *error)
{
    *error = SqlConnection::errorText(query.lastError());
    return false;
}

// Ends a write transaction that has not been committed.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase &db) : m_query(db) {}
    ~Transaction()
    {
        if (m_open)
            m_query.exec(QStringLiteral("ROLLBACK"));
    }
    bool begin(QString *error)
    {
        m_open = m_query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        return m_open || failed(m_query, error);
    }
    bool commit(QString *error)
    {
        if (!m_query.exec(QStringLiteral("COMMIT")))
            return failed(m_query, error);
        m_open = false;
        return true;
    }

private:
    QSqlQuery m_query;
    bool m_open = false;
};

// The portfolio's tables are named after the check table they go with.
const QString EventsSuffix = QStringLiteral("_Eventos");
const QString DataSuffix = QStringLiteral("_Dados");

} // namespace

CheckPortfolio::CheckPortfolio(CheckEvent::Side side)
    : m_side(side), m_table(side == CheckEvent::Side::Recebido ? &TableDefinition::chRecebido()
                                                               : &TableDefinition::chEmitido())
{
}

QString CheckPortfolio::eventsTable() const
{
    return m_table->sqlName() + EventsSuffix;
}

QString CheckPortfolio::dataTable() const
{
    return m_table->sqlName() + DataSuffix;
}

bool CheckPortfolio::open(const QString &dir, QString *error)
{
    const QString file = DatabaseDirectory::tableFile(dir, m_table->fileName());
    if (!m_connection.open(file, SqlConnection::Mode::ReadWrite)) {
        *error = SqlConnection::errorText(m_connection.lastError());
        return false;
    }
    *error = m_table->layoutError(m_connection.database());
    if (!error->isEmpty() || !prepareTables(error)) {
        m_connection.close();
        return false;
    }
    return true;
}

std::optional<CheckEvent::Side> CheckPortfolio::sideOf(const TableDefinition &table)
{
    if (table.fileName() == TableDefinition::chRecebido().fileName())
        return CheckEvent::Side::Recebido;
    if (table.fileName() == TableDefinition::chEmitido().fileName())
        return CheckEvent::Side::Emitido;
    return std::nullopt;
}

QList<CheckPortfolio::Table> CheckPortfolio::tablesBeside(const TableDefinition &checks)
{
    const std::optional<CheckEvent::Side> side = sideOf(checks);
    if (!side)
        return {};
    const QString name = checks.sqlName();
    const bool received = side == CheckEvent::Side::Recebido;
    QList<Table> tables = {
        {name + EventsSuffix,
         QStringLiteral("CREATE TABLE \"%1\" (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "cheque INTEGER NOT NULL, Tipo TEXT NOT NULL, Data TEXT, Conta INTEGER, "
                        "Motivo INTEGER, Destino TEXT, Obs TEXT)")
             .arg(name + EventsSuffix)}};
    if (received)
        tables.append({name + DataSuffix,
                       QStringLiteral("CREATE TABLE \"%1\" (cheque INTEGER PRIMARY KEY, "
                                      "Emitente TEXT, CpfCnpj TEXT, Telefone TEXT, NumeroCheque "
                                      "TEXT, BancoCheque TEXT, Cmc7 TEXT UNIQUE)")
                           .arg(name + DataSuffix)});
    return tables;
}

bool CheckPortfolio::makeTables(QSqlDatabase &db, const TableDefinition &checks, QString *error)
{
    const QList<Table> tables = tablesBeside(checks);
    if (tables.isEmpty())
        return true;
    QStringList statements;
    QString forget;
    for (const Table &table : tables) {
        statements << QString(table.create)
                          .replace(QLatin1String("CREATE TABLE "),
                                   QLatin1String("CREATE TABLE IF NOT EXISTS "));
        forget += QStringLiteral("DELETE FROM \"%1\" WHERE cheque = old._id;").arg(table.name);
    }
    const QString events = tables.first().name;
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_cheque\" ON \"%1\" (cheque, _id)")
                      .arg(events);
    // A deleted check takes its history along, so a later check given the same id starts clean.
    statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"%1_apaga\" AFTER DELETE ON \"%2\" "
                                 "BEGIN %3 END")
                      .arg(events, checks.sqlName(), forget);
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return failed(query, error);
    }
    return true;
}

bool CheckPortfolio::prepareTables(QString *error)
{
    QStringList wanted;
    for (const Table &table : tablesBeside(*m_table))
        wanted << table.name;
    QSqlQuery query(m_connection.database());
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
    if (!any)
        return true;
    Transaction transaction(m_connection.database());
    if (!transaction.begin(error) || !missing(&any))
        return false;
    return makeTables(m_connection.database(), *m_table, error) && transaction.commit(error);
}

bool CheckPortfolio::checks(QList<PortfolioCheck> *checks, QString *error)
{
    const bool received = m_side == CheckEvent::Side::Recebido;
    const QString data = received ? QStringLiteral("d.Emitente, d.CpfCnpj, d.Telefone, "
                                                   "d.NumeroCheque, d.BancoCheque, d.Cmc7")
                                  : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL");
    const QString join =
        received ? QStringLiteral("LEFT JOIN \"%1\" d ON d.cheque = c._id").arg(dataTable())
                 : QString();
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT c._id, c.Codigo, c.Banco, c.Agencia, c.Conta, "
                                   "c.Emissao, c.Valor, c.Nominal, c.BomPara, %1, e._id, e.Tipo, "
                                   "e.Data, e.Motivo FROM \"%2\" c %3 LEFT JOIN \"%4\" e ON "
                                   "e._id = (SELECT max(_id) FROM \"%4\" WHERE cheque = c._id) "
                                   "ORDER BY c._ordem, c._id")
                        .arg(data, m_table->sqlName(), join, eventsTable())))
        return failed(query, error);
    checks->clear();
    while (query.next()) {
        PortfolioCheck check;
        check.id = query.value(0).toLongLong();
        check.codigo = query.value(1);
        check.banco = query.value(2).toString();
        check.agencia = query.value(3).toString();
        check.conta = query.value(4).toString();
        check.emissao = dateFromSql(query.value(5));
        check.valor = query.value(6).toDouble();
        check.nominal = query.value(7).toString();
        check.bomPara = dateFromSql(query.value(8));
        check.data = {query.value(9).toString(),  query.value(10).toString(),
                      query.value(11).toString(), query.value(12).toString(),
                      query.value(13).toString(), query.value(14).toString()};
        check.lastEventId = query.value(15).toLongLong();
        check.last = CheckEvent::fromKey(query.value(16).toString());
        check.lastDate = dateFromSql(query.value(17));
        check.motivo = query.value(18).toInt();
        checks->append(check);
    }
    if (query.lastError().isValid())
        return failed(query, error);
    return true;
}

bool CheckPortfolio::history(qint64 check, QList<CheckEventRecord> *events, QString *error)
{
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT _id, Tipo, Data, Conta, Motivo, Destino, Obs FROM \"%1\" "
                                 "WHERE cheque = ? ORDER BY _id")
                      .arg(eventsTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    events->clear();
    while (query.next()) {
        CheckEventRecord event;
        event.id = query.value(0).toLongLong();
        event.kind = CheckEvent::fromKey(query.value(1).toString()).value_or(event.kind);
        event.data = dateFromSql(query.value(2));
        event.conta = query.value(3).toLongLong();
        event.motivo = query.value(4).toInt();
        event.destino = query.value(5).toString();
        event.obs = query.value(6).toString();
        events->append(event);
    }
    return true;
}

bool CheckPortfolio::events(QList<PortfolioEvent> *events, QString *error)
{
    const bool received = m_side == CheckEvent::Side::Recebido;
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT c._id, c.Codigo, c.Valor, c.Nominal, %1, e._id, e.Tipo, "
                           "e.Data, e.Conta, e.Motivo, e.Destino, e.Obs FROM \"%2\" e "
                           "JOIN \"%3\" c ON c._id = e.cheque %4 ORDER BY c._ordem, "
                           "c._id, e._id")
                .arg(received ? QStringLiteral("d.Emitente, d.NumeroCheque")
                              : QStringLiteral("NULL, NULL"),
                     eventsTable(), m_table->sqlName(),
                     received
                         ? QStringLiteral("LEFT JOIN \"%1\" d ON d.cheque = c._id").arg(dataTable())
                         : QString())))
        return failed(query, error);
    events->clear();
    while (query.next()) {
        PortfolioEvent line;
        line.check.id = query.value(0).toLongLong();
        line.check.codigo = query.value(1);
        line.check.valor = query.value(2).toDouble();
        line.check.nominal = query.value(3).toString();
        line.check.data.emitente = query.value(4).toString();
        line.check.data.numero = query.value(5).toString();
        line.event.id = query.value(6).toLongLong();
        line.event.kind = CheckEvent::fromKey(query.value(7).toString()).value_or(line.event.kind);
        line.event.data = dateFromSql(query.value(8));
        line.event.conta = query.value(9).toLongLong();
        line.event.motivo = query.value(10).toInt();
        line.event.destino = query.value(11).toString();
        line.event.obs = query.value(12).toString();
        events->append(line);
    }
    if (query.lastError().isValid())
        return failed(query, error);
    return true;
}

bool CheckPortfolio::table(QList<FieldDef> *fields, QList<QVariantList> *rows, QString *error)
{
    using T = FieldDef::Type;
    *fields = m_table->fields();
    QStringList columns;
    for (const FieldDef &field : *fields)
        columns << QStringLiteral("c.\"%1\"").arg(field.name);
    QString join;
    if (m_side == CheckEvent::Side::Recebido) {
        const QList<FieldDef> data = {{QStringLiteral("Emitente"), T::String, 0},
                                      {QStringLiteral("CpfCnpj"), T::String, 0},
                                      {QStringLiteral("Telefone"), T::String, 0},
                                      {QStringLiteral("NumeroCheque"), T::String, 0},
                                      {QStringLiteral("BancoCheque"), T::String, 0},
                                      {QStringLiteral("Cmc7"), T::String, 0}};
        for (const FieldDef &field : data)
            columns << QStringLiteral("d.\"%1\"").arg(field.name);
        *fields += data;
        join = QStringLiteral("LEFT JOIN \"%1\" d ON d.cheque = c._id").arg(dataTable());
    }
    fields->append({QStringLiteral("Situacao"), T::String, 0});
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT %1, e.Tipo FROM \"%2\" c %3 LEFT JOIN \"%4\" e ON "
                           "e._id = (SELECT max(_id) FROM \"%4\" WHERE cheque = c._id) "
                           "ORDER BY c._ordem, c._id")
                .arg(columns.join(QStringLiteral(", ")), m_table->sqlName(), join, eventsTable())))
        return failed(query, error);
    rows->clear();
    const int last = int(columns.size());
    while (query.next()) {
        QVariantList row;
        row.reserve(last + 1);
        for (int i = 0; i < last; ++i)
            row.append(query.value(i));
        row.append(CheckEvent::situacao(m_side, CheckEvent::fromKey(query.value(last).toString())));
        rows->append(row);
    }
    if (query.lastError().isValid())
        return failed(query, error);
    return true;
}

bool CheckPortfolio::lastEvent(qint64 check, CheckEvent::Last *last, qint64 *eventId, bool *exists,
                               QString *error)
{
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT e._id, e.Tipo FROM \"%1\" c LEFT JOIN \"%2\" e ON e._id "
                                 "= (SELECT max(_id) FROM \"%2\" WHERE cheque = c._id) WHERE "
                                 "c._id = ?")
                      .arg(m_table->sqlName(), eventsTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    *exists = query.next();
    *eventId = *exists ? query.value(0).toLongLong() : 0;
    *last = *exists ? CheckEvent::fromKey(query.value(1).toString()) : std::nullopt;
    return true;
}

bool CheckPortfolio::record(const QList<qint64> &ids, const CheckEventRecord &event, QString *error)
{
    Transaction transaction(m_connection.database());
    if (!transaction.begin(error))
        return false;
    QSqlQuery insert(m_connection.database());
    insert.prepare(QStringLiteral("INSERT INTO \"%1\" (cheque, Tipo, Data, Conta, Motivo, Destino, "
                                  "Obs) VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(eventsTable()));
    for (qint64 id : ids) {
        CheckEvent::Last last;
        qint64 eventId = 0;
        bool exists = false;
        if (!lastEvent(id, &last, &eventId, &exists, error))
            return false;
        const QString refusal =
            exists ? CheckEvent::refusal(m_side, last, event.kind) : tr("O cheque foi excluído.");
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        insert.addBindValue(id);
        insert.addBindValue(CheckEvent::key(event.kind));
        insert.addBindValue(dateToSql(event.data));
        insert.addBindValue(event.conta ? QVariant(event.conta) : QVariant());
        insert.addBindValue(event.motivo ? QVariant(event.motivo) : QVariant());
        insert.addBindValue(textToSql(event.destino));
        insert.addBindValue(textToSql(event.obs));
        if (!insert.exec())
            return failed(insert, error);
    }
    return transaction.commit(error);
}

bool CheckPortfolio::undoLast(qint64 check, qint64 lastEventId, QString *error)
{
    Transaction transaction(m_connection.database());
    if (!transaction.begin(error))
        return false;
    CheckEvent::Last last;
    qint64 eventId = 0;
    bool exists = false;
    if (!lastEvent(check, &last, &eventId, &exists, error))
        return false;
    if (!exists || eventId != lastEventId || lastEventId == 0) {
        *error = tr("O histórico deste cheque foi alterado em outra cópia do programa; nada foi "
                    "desfeito.");
        return false;
    }
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE _id = ?").arg(eventsTable()));
    query.addBindValue(eventId);
    if (!query.exec())
        return failed(query, error);
    return transaction.commit(error);
}

bool CheckPortfolio::refuseDuplicate(const QString &cmc7, qint64 check, QString *error)
{
    if (cmc7.isEmpty())
        return true;
    QSqlQuery query(m_connection.database());
    query.prepare(
        QStringLiteral("SELECT 1 FROM \"%1\" WHERE Cmc7 = ? AND cheque <> ?").arg(dataTable()));
    query.addBindValue(cmc7);
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    if (!query.next())
        return true;
    *error = tr("Este cheque já está cadastrado: o CMC-7 %1 já foi lido.").arg(cmc7);
    return false;
}

bool CheckPortfolio::writeData(qint64 check, const ReceivedCheckData &data, QString *error)
{
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO \"%1\" (cheque, Emitente, CpfCnpj, "
                                 "Telefone, NumeroCheque, BancoCheque, Cmc7) VALUES (?, ?, ?, ?, "
                                 "?, ?, ?)")
                      .arg(dataTable()));
    query.addBindValue(check);
    for (const QString &text : {data.emitente, CnpjCpf::formatted(data.cpfCnpj), data.telefone,
                                data.numero, data.bancoCheque, data.cmc7})
        query.addBindValue(textToSql(text));
    return query.exec() || failed(query, error);
}

bool CheckPortfolio::setData(qint64 check, const ReceivedCheckData &shown,
                             const ReceivedCheckData &data, QString *error)
{
    *error = refusal(data);
    if (!error->isEmpty())
        return false;
    Transaction transaction(m_connection.database());
    if (!transaction.begin(error))
        return false;
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT d.Emitente, d.CpfCnpj, d.Telefone, d.NumeroCheque, "
                                 "d.BancoCheque, d.Cmc7 FROM \"%1\" c LEFT JOIN \"%2\" d ON "
                                 "d.cheque = c._id WHERE c._id = ?")
                      .arg(m_table->sqlName(), dataTable()));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    if (!query.next()) {
        *error = tr("O cheque foi excluído.");
        return false;
    }
    const ReceivedCheckData stored = {query.value(0).toString(), query.value(1).toString(),
                                      query.value(2).toString(), query.value(3).toString(),
                                      query.value(4).toString(), query.value(5).toString()};
    if (!(stored == shown)) {
        *error = tr("Os dados deste cheque foram alterados em outra cópia do programa; nada foi "
                    "gravado.");
        return false;
    }
    return refuseDuplicate(data.cmc7, check, error) && writeData(check, data, error) &&
           transaction.commit(error);
}

QString CheckPortfolio::refusal(const ReceivedCheckData &data)
{
    if (data.emitente.size() > 100)
        return tr("O emitente tem no máximo 100 caracteres.");
    if (CnpjCpf::check(data.cpfCnpj) == CnpjCpf::Kind::Invalid)
        return tr("O CNPJ/CPF \"%1\" não é válido: confira os números e os dígitos "
                  "verificadores.")
            .arg(data.cpfCnpj);
    if (data.telefone.size() > 20)
        return tr("O telefone tem no máximo 20 caracteres.");
    if (!data.numero.isEmpty() && !isDigits(data.numero, 6))
        return tr("O número do cheque tem 6 dígitos.");
    if (!data.bancoCheque.isEmpty() && !isDigits(data.bancoCheque, 3))
        return tr("O banco do cheque é o código de compensação, de 3 dígitos.");
    if (!data.cmc7.isEmpty() && !isDigits(data.cmc7, 30))
        return tr("O CMC-7 tem 30 dígitos.");
    if (!data.cmc7.isEmpty())
        return Cmc7Line::read(data.cmc7).error();
    return QString();
}

bool CheckPortfolio::addReceived(const PortfolioCheck &check, qint64 *id, QString *error)
{
    *error = refusal(check.data);
    if (!error->isEmpty())
        return false;
    Transaction transaction(m_connection.database());
    if (!transaction.begin(error))
        return false;
    if (!refuseDuplicate(check.data.cmc7, 0, error))
        return false;
    const QString table = m_table->sqlName();
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("INSERT INTO \"%1\" (_ordem, Codigo, Banco, Agencia, Conta, "
                                 "Emissao, Valor, ValorExtenso, Nominal, BomPara) VALUES ((SELECT "
                                 "coalesce(max(_ordem), 0) + 1 FROM \"%1\"), ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?)")
                      .arg(table));
    query.addBindValue(check.codigo);
    query.addBindValue(textToSql(check.banco));
    query.addBindValue(textToSql(check.agencia));
    query.addBindValue(textToSql(check.conta));
    query.addBindValue(dateToSql(check.emissao));
    query.addBindValue(check.valor);
    query.addBindValue(
        textToSql(ValorPorExtenso(Money::fromDouble(check.valor)).value_or(QString())));
    query.addBindValue(textToSql(check.nominal));
    query.addBindValue(dateToSql(check.bomPara));
    if (!query.exec())
        return failed(query, error);
    *id = query.lastInsertId().toLongLong();
    return writeData(*id, check.data, error) && transaction.commit(error);
}

bool CheckPortfolio::banks(const QString &dir, QList<BankAccount> *banks, QString *error)
{
    SqlConnection connection;
    const TableDefinition *table = &TableDefinition::banco();
    if (!connection.open(DatabaseDirectory::tableFile(dir, table->fileName()),
                         SqlConnection::Mode::ReadOnly)) {
        *error = SqlConnection::errorText(connection.lastError());
        return false;
    }
    *error = table->layoutError(connection.database());
    if (!error->isEmpty())
        return false;
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT _id, Codigo, Nome FROM \"%1\" ORDER BY _ordem, _id")
                        .arg(table->sqlName())))
        return failed(query, error);
    banks->clear();
    while (query.next())
        banks->append({query.value(0).toLongLong(), query.value(1), query.value(2).toString()});
    return true;
}

QString CheckPortfolio::bankName(const QList<BankAccount> &banks, int code)
{
    for (const BankAccount &bank : banks) {
        if (!bank.codigo.isNull() && bank.codigo.toInt() == code)
            return bank.nome;
    }
    return QString();
}
