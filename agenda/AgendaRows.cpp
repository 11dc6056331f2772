#include "AgendaRows.h"

#include "FieldDef.h"
#include "FieldFormat.h"
#include "Money.h"

namespace {

QString amountText(double amount)
{
    return FieldFormat::displayText(FieldDef{QString(), FieldDef::Type::Currency}, amount);
}

AgendaRow row(AgendaRow::Type type, const QStringList &texts, bool overdue = false)
{
    AgendaRow line;
    line.type = type;
    line.texts = texts;
    line.overdue = overdue;
    return line;
}

QString overdueText(bool overdue)
{
    return overdue ? QStringLiteral("vencido") : QString();
}

void addSection(QList<AgendaRow> *rows, const CheckAgenda &agenda, CheckAgenda::Kind kind,
                const QDate &today)
{
    rows->append(
        row(AgendaRow::Type::Heading, {kind == CheckAgenda::Kind::Received
                                           ? QStringLiteral("Cheques recebidos (a depositar)")
                                           : QStringLiteral("Cheques emitidos (a compensar)")}));
    const QList<CheckAgenda::Check> &checks = agenda.checks(kind);
    if (checks.isEmpty())
        rows->append(row(AgendaRow::Type::Nothing,
                         {QString(), QString(), QString(),
                          QStringLiteral("Nenhum cheque no período"), QString(), QString()}));
    qint64 dayCents = 0;
    for (int i = 0; i < checks.size(); ++i) {
        const CheckAgenda::Check &check = checks.at(i);
        const bool overdue = check.due < today;
        AgendaRow line = row(
            AgendaRow::Type::Check,
            {FieldFormat::dateText(check.due),
             FieldFormat::displayText(FieldDef{QString(), FieldDef::Type::Integer}, check.codigo),
             check.banco, check.nominal, amountText(check.valor), overdueText(overdue)},
            overdue);
        line.kind = kind;
        line.id = check.id;
        rows->append(line);
        dayCents += Money::cents(check.valor);
        if (i + 1 < checks.size() && checks.at(i + 1).due == check.due)
            continue;
        rows->append(row(AgendaRow::Type::Subtotal,
                         {FieldFormat::dateText(check.due), QString(), QString(),
                          QStringLiteral("Subtotal do dia"), amountText(dayCents / 100.0),
                          overdueText(overdue)},
                         overdue));
        dayCents = 0;
    }
    rows->append(row(AgendaRow::Type::Total,
                     {QString(), QString(), QString(), QStringLiteral("Total do período"),
                      amountText(agenda.total(kind)), QString()}));
}

} // namespace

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
    rows.append(row(AgendaRow::Type::Heading, {QStringLiteral("Saldo (recebidos − emitidos)")}));
    for (const CheckAgenda::Day &day : agenda.days()) {
        const bool overdue = day.date < today;
        rows.append(
            row(AgendaRow::Type::Subtotal,
                {FieldFormat::dateText(day.date), QString(), QString(),
                 QStringLiteral("Saldo do dia"), amountText(day.balance()), overdueText(overdue)},
                overdue));
    }
    rows.append(row(AgendaRow::Type::Total,
                    {QString(), QString(), QString(), QStringLiteral("Saldo do período"),
                     amountText(agenda.balance()), QString()}));
    return rows;
}
