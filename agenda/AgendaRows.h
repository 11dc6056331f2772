#pragma once

#include "agenda/CheckAgenda.h"

#include <QList>
#include <QStringList>

// One line of the agenda as the window shows it and the listing prints it. Its texts are made
// only when asked for, so that a long agenda is laid out without formatting every line first.
struct AgendaRow
{
    enum class Type
    {
        Heading,  // a section's title
        Check,    // one check
        Subtotal, // what one day's checks of a section add up to, or one day's balance
        Total,    // a section's total for the period, or the period's balance
        Nothing   // a section without checks
    };
    enum Column
    {
        Date,
        Codigo,
        Banco,
        Nominal,
        Valor,
        Situation
    };

    // The text of one of the columns of AgendaRows::headers(); a heading has only the first.
    QString text(int column) const;

    Type type = Type::Check;
    CheckAgenda::Kind kind = CheckAgenda::Kind::Received;
    // The check of a check's line.
    CheckAgenda::Check check;
    // The title of a heading, the name of a sum.
    QString label;
    // The day of a check or of a day's sum.
    QDate date;
    qint64 cents = 0;
    bool overdue = false;
};

// The agenda's lines: the received checks, the issued checks and the balance, each section with
// its heading, its lines by day and its total. Dates and amounts are shown as everywhere else.
class AgendaRows
{
public:
    static QStringList headers();
    // Days before today are marked overdue.
    static QList<AgendaRow> build(const CheckAgenda &agenda, const QDate &today);
};
