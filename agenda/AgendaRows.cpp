/*
 * Lays an agenda out as numbered lines and makes the texts of a line on request. The constructor
 * adds the sections in the order they are shown, and add() stores them as runs, where one run can
 * cover a whole day's checks. at() finds the run that holds a line number and works out which
 * check is meant; the AgendaRow it returns goes back to the agenda for that check's details.
 */
#include "agenda/AgendaRows.h"

#include "core/FieldDef.h"
#include "core/ReturnReason.h"
#include "format/FieldFormat.h"

#include <algorithm>

namespace {

using Section = AgendaRow::Section;

// A line without a valid date is never overdue, which leaves out headings and totals. position
// keeps its default of -1, so whoever makes a check's line sets it afterwards.
AgendaRow line(AgendaRow::Type type, Section section, const QDate &date, qint64 cents,
               const QDate &today)
{
    AgendaRow row;
    row.type = type;
    row.section = section;
    row.date = date;
    row.cents = cents;
    row.overdue = date.isValid() && date < today;
    return row;
}

} // namespace

QString AgendaRow::label() const
{
    switch (type) {
    case Type::Heading:
        switch (section) {
        case Section::Received:
            return QStringLiteral("Cheques recebidos (a depositar)");
        case Section::Issued:
            return QStringLiteral("Cheques emitidos (a compensar)");
        case Section::Balance:
            return QStringLiteral("Saldo (recebidos − emitidos)");
        case Section::Returned:
            return QStringLiteral("Cheques devolvidos (a receber)");
        }
        break;
    case Type::Subtotal:
        return section == Section::Balance ? QStringLiteral("Saldo do dia")
                                           : QStringLiteral("Subtotal do dia");
    case Type::Total:
        if (section == Section::Returned)
            return QStringLiteral("Total a receber");
        return section == Section::Balance ? QStringLiteral("Saldo do período")
                                           : QStringLiteral("Total do período");
    case Type::Nothing:
        return QStringLiteral("Nenhum cheque no período");
    case Type::Check:
        break;
    }
    return QString();
}

CheckAgenda::Kind AgendaRow::kind() const
{
    // Returned checks are received ones, so every section but Issued answers Received, the balance
    // included.
    return section == Section::Issued ? CheckAgenda::Kind::Issued : CheckAgenda::Kind::Received;
}

CheckAgenda::Check AgendaRow::check(const CheckAgenda &agenda) const
{
    // Only for lines of type Check, as position is -1 on the others. In the Returned section it
    // counts within the agenda's list of returned checks, not among the listed received ones.
    if (section == Section::Returned)
        return agenda.returned().at(position);
    return agenda.check(kind(), position);
}

bool AgendaRow::isOverdue(const CheckAgenda &agenda) const
{
    // Sums go by their date alone. A check is looked up only when its day has passed, and one no
    // longer open is then not overdue.
    if (!overdue || type != Type::Check)
        return overdue;
    return CheckEvent::isOpen(CheckAgenda::side(kind()), check(agenda).last);
}

QString AgendaRow::text(const CheckAgenda &agenda, int column) const
{
    // Leaving here keeps a heading's unused cents from showing as a zero amount under Valor.
    if (type == Type::Heading)
        return column == Date ? label() : QString();
    const bool returned = type == Type::Check && section == Section::Returned;
    switch (column) {
    case Date:
        // The line of a returned check has no date of its own, so the day comes from the check.
        if (returned)
            return FieldFormat::dateText(check(agenda).returnedOn);
        return date.isValid() ? FieldFormat::dateText(date) : QString();
    case Codigo:
        return type == Type::Check
                   ? FieldFormat::displayText(FieldDef{QString(), FieldDef::Type::Integer},
                                              check(agenda).codigo)
                   : QString();
    case Banco:
        return type == Type::Check ? check(agenda).banco : QString();
    case Nominal:
        if (returned) {
            // Who to call and why the bank returned the check.
            const CheckAgenda::Check shown = check(agenda);
            QStringList parts;
            for (const QString &part : {shown.emitente, shown.telefone,
                                        shown.motivo ? QStringLiteral("%1 %2")
                                                           .arg(shown.motivo)
                                                           .arg(ReturnReason::textOf(shown.motivo))
                                                     : QString()}) {
                // Empty parts are dropped, so a check without telefone shows emitente and reason
                // with a single separator between them.
                if (!part.isEmpty())
                    parts << part;
            }
            return parts.join(QStringLiteral(" - "));
        }
        return type == Type::Check ? check(agenda).nominal : label();
    case Valor:
        if (type == Type::Check)
            return AgendaRows::amountText(check(agenda).cents);
        return type == Type::Nothing ? QString() : AgendaRows::amountText(cents);
    case Situation: {
        // Asked before the type is looked at, so that the subtotal of a past day reads "vencido"
        // too.
        if (isOverdue(agenda))
            return QStringLiteral("vencido");
        if (type != Type::Check)
            return QString();
        // A check no longer open says what became of it.
        const CheckEvent::Last last = check(agenda).last;
        const CheckEvent::Side side = CheckAgenda::side(kind());
        return last && !CheckEvent::isOpen(side, last) ? CheckEvent::situacao(side, last).toLower()
                                                       : QString();
    }
    }
    return QString();
}

QStringList AgendaRows::headers()
{
    // The order must follow AgendaRow::Column, whose values serve as indexes into this list and
    // choose the text in AgendaRow::text().
    return {QStringLiteral("Data"),    QStringLiteral("Código"), QStringLiteral("Banco"),
            QStringLiteral("Nominal"), QStringLiteral("Valor"),  QStringLiteral("Situação")};
}

QString AgendaRows::amountText(qint64 cents)
{
    // Brazilian money writes the minus sign before the currency.
    if (cents < 0)
        return QLatin1Char('-') + FieldFormat::currencyText(Money::fromCents(-cents));
    return FieldFormat::currencyText(Money::fromCents(cents));
}

void AgendaRows::add(const AgendaRow &row, int count)
{
    // first is the size before the run is added, so the runs stand in ascending order without
    // gaps, which the search in at() depends on.
    m_runs.append({row, m_size, count});
    m_size += count;
}

void AgendaRows::addSection(const CheckAgenda &agenda, CheckAgenda::Kind kind, const QDate &today)
{
    const Section section =
        kind == CheckAgenda::Kind::Received ? Section::Received : Section::Issued;
    add(line(AgendaRow::Type::Heading, section, QDate(), 0, today));
    const int count = agenda.count(kind);
    // A section without checks still gets its total: the loop below does not run, and three lines
    // are added in all.
    if (count == 0)
        add(line(AgendaRow::Type::Nothing, section, QDate(), 0, today));
    const QList<CheckAgenda::Day> &days = agenda.days();
    qsizetype day = 0;
    int position = 0;
    // The checks come day by day, in the order of the agenda's days: each day's checks are
    // followed by their sum, which the day already holds.
    while (position < count) {
        const QDate due = agenda.due(kind, position);
        // The agenda's days are those of both kinds, so days without a check of this kind are
        // passed over. With days 3, 5 and 8 and received checks on 3 and 8 only, day moves from 0
        // to 2. It never has to go back, since checks and days are both in date order.
        while (days.at(day).date != due)
            ++day;
        AgendaRow check = line(AgendaRow::Type::Check, section, due, 0, today);
        check.position = position;
        // Moves on to the first check of another day. From position 4 with three checks due that
        // day it stops at 7, so the run starts at position 4 and has a count of 3.
        while (position < count && agenda.due(kind, position) == due)
            ++position;
        add(check, position - check.position);
        add(line(AgendaRow::Type::Subtotal, section, due,
                 section == Section::Received ? days.at(day).received : days.at(day).issued,
                 today));
    }
    add(line(AgendaRow::Type::Total, section, QDate(), agenda.total(kind), today));
}

AgendaRows::AgendaRows(const CheckAgenda &agenda, const QDate &today)
{
    addSection(agenda, CheckAgenda::Kind::Received, today);
    addSection(agenda, CheckAgenda::Kind::Issued, today);
    add(line(AgendaRow::Type::Heading, Section::Balance, QDate(), 0, today));
    // One line for each day on which either kind has a check; an agenda without days leaves just
    // the heading and the total.
    for (const CheckAgenda::Day &day : agenda.days())
        add(line(AgendaRow::Type::Subtotal, Section::Balance, day.date, day.balance(), today));
    add(line(AgendaRow::Type::Total, Section::Balance, QDate(), agenda.balance(), today));
    if (!agenda.filter().everyCheck && !agenda.returned().isEmpty())
        addReturned(agenda);
}

void AgendaRows::addReturned(const CheckAgenda &agenda)
{
    // Built without dates, so none of these lines is marked overdue; a single run covers all the
    // returned checks.
    add(line(AgendaRow::Type::Heading, Section::Returned, QDate(), 0, QDate()));
    AgendaRow check = line(AgendaRow::Type::Check, Section::Returned, QDate(), 0, QDate());
    check.position = 0;
    add(check, int(agenda.returned().size()));
    add(line(AgendaRow::Type::Total, Section::Returned, QDate(), agenda.returnedTotal(), QDate()));
}

AgendaRow AgendaRows::at(int index) const
{
    // Finds the first run that starts after index and steps back to the one holding it. index must
    // lie between 0 and size() - 1. With runs starting at 0, 1 and 4, index 3 finds the run at 4
    // and steps back to the one at 1; if that run's checks begin at position 7, the line gets
    // position 7 + (3 - 1) = 9.
    const auto run = std::prev(std::upper_bound(
        m_runs.cbegin(), m_runs.cend(), index,
        [](int wanted, const Run &candidate) { return wanted < candidate.first; }));
    AgendaRow row = run->row;
    if (row.type == AgendaRow::Type::Check)
        row.position += index - run->first;
    return row;
}
