#pragma once

#include "agenda/AgendaRows.h"
#include "reportengine/RowSource.h"

// The agenda's lines as the rows of its printout: a section's title is a heading, one day's sum a
// subtotal, a section's sum a total, and a check or "Nenhum cheque no período" a detail row. The
// fields are the columns, named by AgendaRows::headers().
class AgendaRowSource : public RowSource
{
public:
    // The rows refer to agenda, which must stay as it is while they are read.
    AgendaRowSource(const CheckAgenda &agenda, const QDate &today);

    bool start() override { return true; }
    int rowCount() const override { return m_rows.size(); }
    RowKind kind(int row) const override;
    int fieldIndex(const QString &name) const override;
    QString text(int row, int field) const override;
    // The line's amount, whatever the field.
    qint64 cents(int row, int field) const override;
    QString sumText(int field, qint64 cents) const override;

private:
    const CheckAgenda &m_agenda;
    const AgendaRows m_rows;
};
