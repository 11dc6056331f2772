/*
 * Lets the report engine read the agenda's lines by row number. The lines are laid out once, in
 * the constructor; kind(), text() and cents() then look up the line they need, taking a check's
 * details from the agenda at that moment.
 */
#include "agenda/AgendaRowSource.h"

AgendaRowSource::AgendaRowSource(const CheckAgenda &agenda, const QDate &today)
    : m_agenda(agenda), m_rows(agenda, today)
{
}

RowKind AgendaRowSource::kind(int row) const
{
    switch (m_rows.at(row).type) {
    case AgendaRow::Type::Heading:
        return RowKind::Heading;
    case AgendaRow::Type::Subtotal:
        return RowKind::Subtotal;
    case AgendaRow::Type::Total:
        return RowKind::Total;
    case AgendaRow::Type::Check:
    case AgendaRow::Type::Nothing:
        break;
    }
    return RowKind::Detail;
}

int AgendaRowSource::fieldIndex(const QString &name) const
{
    // An unknown name gives -1; a known one gives the column number that text() expects.
    return int(AgendaRows::headers().indexOf(name));
}

QString AgendaRowSource::text(int row, int field) const
{
    return m_rows.at(row).text(m_agenda, field);
}

qint64 AgendaRowSource::cents(int row, int field) const
{
    Q_UNUSED(field);
    const AgendaRow line = m_rows.at(row);
    // A check's line carries 0 in its own cents.
    return line.type == AgendaRow::Type::Check ? line.check(m_agenda).cents : line.cents;
}

QString AgendaRowSource::sumText(int field, qint64 cents) const
{
    Q_UNUSED(field);
    return AgendaRows::amountText(cents);
}
