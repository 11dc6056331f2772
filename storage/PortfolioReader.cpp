/*
 * Reads checks, their extra data and their events with joined SELECTs and turns the result columns
 * into structs by number, so each column list and the value() calls below it must change together.
 * In the statements c is the check, d its data and e an event. Only received checks have a data
 * table; for issued ones the join is empty and checks() and events() select NULLs in its place,
 * while table() leaves those columns out. Dates may arrive as text or as date values, and the two
 * helpers at the top even that out.
 */
#include "storage/PortfolioReader.h"

#include "storage/TableDefinition.h"
#include "storage/TableEngine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Takes ISO text or a date value, since QVariant writes a QDate as ISO text too. NULL or text that
// is no date gives an invalid QDate.
QDate dateFromSql(const QVariant &value)
{
    return QDate::fromString(value.toString(), Qt::ISODate);
}

// A value read from either engine as SQLite keeps it: the server gives dates as dates.
QVariant asStored(const QVariant &value)
{
    // Anything but a date passes unchanged. The date 5 March 2024 becomes the text 2024-03-05, and
    // an invalid date becomes an empty QVariant.
    if (value.typeId() != QMetaType::QDate)
        return value;
    const QDate date = value.toDate();
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// The last event of the check c as e.
QString lastEventJoin(const QString &events)
{
    // The newest event is the one with the highest _id, whatever its \"Data\" says. Being a LEFT
    // JOIN, it keeps a check that has no event yet, with NULL in the columns of e.
    return QStringLiteral("LEFT JOIN \"%1\" e ON e._id = (SELECT max(_id) FROM \"%1\" WHERE "
                          "cheque = c._id)")
        .arg(events);
}

} // namespace

// The engine and the definition are held by reference and must outlive the reader.
PortfolioReader::PortfolioReader(TableEngine &engine, const TableDefinition &checks,
                                 CheckEvent::Side side)
    : m_engine(engine), m_checks(checks), m_side(side)
{
}

bool PortfolioReader::failed(const QSqlQuery &query, QString *error) const
{
    *error = m_engine.errorText(query.lastError());
    // The constant false lets a caller set the error and leave in one return statement.
    return false;
}

QString PortfolioReader::dataJoin() const
{
    // A received check without a row in the data table still comes out, with NULLs that turn into
    // empty texts.
    return received() ? QStringLiteral("LEFT JOIN \"%1\" d ON d.cheque = c._id")
                            .arg(PortfolioTables::dataTable(m_checks))
                      : QString();
}

bool PortfolioReader::checks(QList<PortfolioCheck> *checks, QString *error)
{
    // Six columns for either side, so that the event's columns stay at 15 to 18 below.
    const QString data = received()
                             ? QStringLiteral("d.\"Emitente\", d.\"CpfCnpj\", d.\"Telefone\", "
                                              "d.\"NumeroCheque\", d.\"BancoCheque\", d.\"Cmc7\"")
                             : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL");
    QSqlQuery query(m_engine.database());
    query.setForwardOnly(true);
    // The four texts go to a single arg() call, which fills the places in one pass; a percent sign
    // inside one of them is not taken for another place. Checks with the same _ordem are put in a
    // fixed order by _id.
    if (!query.exec(QStringLiteral("SELECT c._id, c.\"Codigo\", c.\"Banco\", c.\"Agencia\", "
                                   "c.\"Conta\", c.\"Emissao\", c.\"Valor\", c.\"Nominal\", "
                                   "c.\"BomPara\", %1, e._id, e.\"Tipo\", e.\"Data\", "
                                   "e.\"Motivo\" FROM \"%2\" c %3 %4 ORDER BY c._ordem, c._id")
                        .arg(data, m_checks.sqlName(), dataJoin(),
                             lastEventJoin(PortfolioTables::eventsTable(m_checks)))))
        return failed(query, error);
    // Emptied only once the statement has run, so a refused statement leaves the caller's list as
    // it was. An error while stepping leaves the rows read up to there.
    checks->clear();
    while (query.next()) {
        PortfolioCheck check;
        check.id = query.value(0).toLongLong();
        check.codigo = query.value(1);
        check.banco = query.value(2).toString();
        check.agencia = query.value(3).toString();
        check.conta = query.value(4).toString();
        check.emissao = dateFromSql(asStored(query.value(5)));
        check.valor = query.value(6).toDouble();
        check.nominal = query.value(7).toString();
        check.bomPara = dateFromSql(asStored(query.value(8)));
        check.data = {query.value(9).toString(),  query.value(10).toString(),
                      query.value(11).toString(), query.value(12).toString(),
                      query.value(13).toString(), query.value(14).toString()};
        // For a check without events these columns are NULL: lastEventId and motivo become 0 and
        // lastDate invalid.
        check.lastEventId = query.value(15).toLongLong();
        check.last = CheckEvent::fromKey(query.value(16).toString());
        check.lastDate = dateFromSql(query.value(17));
        check.motivo = query.value(18).toInt();
        checks->append(check);
    }
    // next() returns false both at the end and on an error; only lastError() tells a complete list
    // from one cut short.
    if (query.lastError().isValid())
        return failed(query, error);
    return true;
}

bool PortfolioReader::history(qint64 check, QList<CheckEventRecord> *events, QString *error)
{
    QSqlQuery query(m_engine.database());
    // The check's id is bound as a value; a table name cannot be bound and is put into the text.
    // Ordering by _id lists the events as they were numbered, not by date.
    query.prepare(QStringLiteral("SELECT _id, \"Tipo\", \"Data\", \"Conta\", \"Motivo\", "
                                 "\"Destino\", \"Obs\" FROM \"%1\" WHERE cheque = ? ORDER BY _id")
                      .arg(PortfolioTables::eventsTable(m_checks)));
    query.addBindValue(check);
    if (!query.exec())
        return failed(query, error);
    events->clear();
    while (query.next()) {
        CheckEventRecord event;
        event.id = query.value(0).toLongLong();
        // A key that fromKey() does not know leaves the kind a new CheckEventRecord starts with.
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

bool PortfolioReader::events(QList<PortfolioEvent> *events, QString *error)
{
    QSqlQuery query(m_engine.database());
    query.setForwardOnly(true);
    // The plain JOIN lists a check once for each of its events and leaves out checks without any.
    // The sort keeps the events of one check together, in ascending _id.
    if (!query.exec(QStringLiteral("SELECT c._id, c.\"Codigo\", c.\"Valor\", c.\"Nominal\", %1, "
                                   "e._id, e.\"Tipo\", e.\"Data\", e.\"Conta\", e.\"Motivo\", "
                                   "e.\"Destino\", e.\"Obs\" FROM \"%2\" e JOIN \"%3\" c ON "
                                   "c._id = e.cheque %4 ORDER BY c._ordem, c._id, e._id")
                        .arg(received() ? QStringLiteral("d.\"Emitente\", d.\"NumeroCheque\"")
                                        : QStringLiteral("NULL, NULL"),
                             PortfolioTables::eventsTable(m_checks), m_checks.sqlName(),
                             dataJoin())))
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

bool PortfolioReader::table(QList<FieldDef> *fields, QList<QVariantList> *rows, QString *error)
{
    using T = FieldDef::Type;
    *fields = m_checks.fields();
    // fields and columns grow in step, the table's own first and then the data's, so that value i
    // of a row belongs to field i.
    QStringList columns;
    for (const FieldDef &field : *fields)
        columns << QStringLiteral("c.\"%1\"").arg(field.name);
    if (received()) {
        // These names serve both as the columns read from d and as the field names handed out, so
        // they must match the data table.
        const QList<FieldDef> data = {{QStringLiteral("Emitente"), T::String, 0},
                                      {QStringLiteral("CpfCnpj"), T::String, 0},
                                      {QStringLiteral("Telefone"), T::String, 0},
                                      {QStringLiteral("NumeroCheque"), T::String, 0},
                                      {QStringLiteral("BancoCheque"), T::String, 0},
                                      {QStringLiteral("Cmc7"), T::String, 0}};
        for (const FieldDef &field : data)
            columns << QStringLiteral("d.\"%1\"").arg(field.name);
        *fields += data;
    }
    // Not a stored column: each row's text is worked out from its last event. It comes last in
    // fields, as its value does in the row.
    fields->append({QStringLiteral("Situacao"), T::String, 0});
    QSqlQuery query(m_engine.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, e.\"Tipo\" FROM \"%2\" c %3 %4 ORDER BY c._ordem, "
                                   "c._id")
                        .arg(columns.join(QStringLiteral(", ")), m_checks.sqlName(), dataJoin(),
                             lastEventJoin(PortfolioTables::eventsTable(m_checks)))))
        return failed(query, error);
    rows->clear();
    // Index of \"Tipo\", which follows the listed columns. A table of 8 fields with the 6 of the
    // data gives 14 columns, 0 to 13, and the key at 14.
    const int last = int(columns.size());
    while (query.next()) {
        QVariantList row;
        row.reserve(last + 1);
        for (int i = 0; i < last; ++i)
            row.append(asStored(query.value(i)));
        // The key itself is not handed out; the side of the portfolio takes part in choosing the
        // text.
        row.append(CheckEvent::situacao(m_side, CheckEvent::fromKey(query.value(last).toString())));
        rows->append(row);
    }
    if (query.lastError().isValid())
        return failed(query, error);
    return true;
}
