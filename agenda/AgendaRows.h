#pragma once

#include "CheckAgenda.h"

#include <QList>
#include <QStringList>

// One line of the agenda as the window shows it and the listing prints it.
struct AgendaRow
{
    enum class Type
    {
        Heading,  // a section's title
        Check,    // one check
        Subtotal, // what one day's checks of a section add up to
        Total,    // a section's total for the period
        Nothing   // a section without checks
    };
    Type type = Type::Check;
    // One text per column of AgendaRows::headers(); a heading has only the first.
    QStringList texts;
    bool overdue = false;
    CheckAgenda::Kind kind = CheckAgenda::Kind::Received;
    qint64 id = 0;
};

// The agenda's lines: the received checks, the issued checks and the balance, each section with
// its heading, its lines by day and its total. Dates and amounts are shown as everywhere else.
class AgendaRows
{
public:
    enum Column
    {
        Date,
        Codigo,
        Banco,
        Nominal,
        Valor,
        Situation
    };
    static QStringList headers();
    // Days before today are marked overdue.
    static QList<AgendaRow> build(const CheckAgenda &agenda, const QDate &today);
};
