#include "agenda/AgendaRows.h"

#include "core/FieldDef.h"
#include "format/FieldFormat.h"

namespace {

QString amountText(qint64 cents)
{
    return FieldFormat::currencyText(cents / 100.0);
}

AgendaRow sum(AgendaRow::Type type, const QString &label, const QDate &date, qint64 cents,
              const QDate &today)
{
    AgendaRow row;
    row.type = type;
    row.label = label;
    row.date = date;
    row.cents = cents;
    row.overdue = date.isValid() && date < today;
    return row;
}

AgendaRow heading(const QString &title)
{
    AgendaRow row;
    row.type = AgendaRow::Type::Heading;
    row.label = title;
    return row;
}

void addSection(QList<AgendaRow> *rows, const CheckAgenda &agenda, CheckAgenda::Kind kind,
                const QDate &today)
{
    rows->append(heading(kind == CheckAgenda::Kind::Received
                             ? QStringLiteral("Cheques recebidos (a depositar)")
                             : QStringLiteral("Cheques emitidos (a compensar)")));
    const QList<CheckAgenda::Check> &checks = agenda.checks(kind);
    if (checks.isEmpty())
        rows->append(sum(AgendaRow::Type::Nothing, QStringLiteral("Nenhum cheque no período"),
                         QDate(), 0, today));
    qint64 dayCents = 0;
    for (int i = 0; i < checks.size(); ++i) {
        const CheckAgenda::Check &check = checks.at(i);
        AgendaRow line;
        line.kind = kind;
        line.check = check;
        line.date = check.due;
        line.cents = check.cents;
        line.overdue = check.due < today;
        rows->append(line);
        dayCents += check.cents;
        if (i + 1 < checks.size() && checks.at(i + 1).due == check.due)
            continue;
        rows->append(sum(AgendaRow::Type::Subtotal, QStringLiteral("Subtotal do dia"), check.due,
                         dayCents, today));
        dayCents = 0;
    }
    rows->append(sum(AgendaRow::Type::Total, QStringLiteral("Total do período"), QDate(),
                     agenda.total(kind), today));
}

} // namespace

QString AgendaRow::text(int column) const
{
    if (type == Type::Heading)
        return column == Date ? label : QString();
    switch (column) {
    case Date:
        return date.isValid() ? FieldFormat::dateText(date) : QString();
    case Codigo:
        return type == Type::Check ? FieldFormat::displayText(
                                         FieldDef{QString(), FieldDef::Type::Integer}, check.codigo)
                                   : QString();
    case Banco:
        return type == Type::Check ? check.banco : QString();
    case Nominal:
        return type == Type::Check ? check.nominal : label;
    case Valor:
        return type == Type::Nothing ? QString() : amountText(cents);
    case Situation:
        return overdue ? QStringLiteral("vencido") : QString();
    }
    return QString();
}

QStringList AgendaRows::headers()
{
    return {QStringLiteral("Data"),    QStringLiteral("Código"), QStringLiteral("Banco"),
            QStringLiteral("Nominal"), QStringLiteral("Valor"),  QStringLiteral("Situação")};
}

QList<AgendaRow> AgendaRows::build(const CheckAgenda &agenda, const QDate &today)
{
    QList<AgendaRow> rows;
    addSection(&rows, agenda, CheckAgenda::Kind::Received, today);
    addSection(&rows, agenda, CheckAgenda::Kind::Issued, today);
    rows.append(heading(QStringLiteral("Saldo (recebidos − emitidos)")));
    for (const CheckAgenda::Day &day : agenda.days())
        rows.append(sum(AgendaRow::Type::Subtotal, QStringLiteral("Saldo do dia"), day.date,
                        day.balance(), today));
    rows.append(sum(AgendaRow::Type::Total, QStringLiteral("Saldo do período"), QDate(),
                    agenda.balance(), today));
    return rows;
}
