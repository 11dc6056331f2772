#pragma once

#include "agenda/CheckAgenda.h"

#include <QList>
#include <QStringList>

// One line of the agenda as the window shows it and the listing prints it. Its texts are made
// only when asked for, and a check's line holds only the check's place in the agenda it was
// built from, so that a long agenda is laid out without formatting or copying every check: the
// agenda is given again to make its texts.
struct AgendaRow
{
    enum class Type : quint8
    {
        Heading,  // a section's title
        Check,    // one check
        Subtotal, // what one day's checks of a section add up to, or one day's balance
        Total,    // a section's total for the period, or the period's balance
        Nothing   // a section without checks
    };
    enum class Section : quint8
    {
        Received,
        Issued,
        Balance,
        // The received checks returned and still to collect.
        Returned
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
    QString text(const CheckAgenda &agenda, int column) const;
    // The title of a heading, the name of a sum.
    QString label() const;
    // Whether the line is of a day gone by with money still to come: a check's line only while
    // the check is still open.
    bool isOverdue(const CheckAgenda &agenda) const;
    // The kind and the check of a check's line.
    CheckAgenda::Kind kind() const;
    CheckAgenda::Check check(const CheckAgenda &agenda) const;

    // The sum of a sum's line.
    qint64 cents = 0;
    // The day of a check or of a day's sum.
    QDate date;
    // A check's place among its kind's checks in the agenda.
    qint32 position = -1;
    Type type = Type::Check;
    Section section = Section::Received;
    bool overdue = false;
};

// The agenda's lines: the received checks, the issued checks and the balance, each section with
// its heading, its lines by day and its total; then, when the agenda lists only what is open and
// returned checks are still to collect, those checks with their emitente, telefone and reason,
// and their total. Dates and amounts are shown as everywhere else, a
// negative amount with its minus sign before the currency ("-R$ 600,00"). One day's checks are
// kept as one run, so that the lines of hundreds of thousands of checks take next to no memory;
// a line is put together when asked for.
class AgendaRows
{
public:
    AgendaRows() = default;
    // Days before today are marked overdue. The lines of checks refer to their places in
    // agenda, which must stay as it is for as long as they are used.
    AgendaRows(const CheckAgenda &agenda, const QDate &today);

    int size() const { return m_size; }
    AgendaRow at(int index) const;

    static QStringList headers();
    static QString amountText(qint64 cents);

private:
    // One line, or the checks of one day from the first one's position on.
    struct Run
    {
        AgendaRow row;
        int first;
        int count;
    };
    void add(const AgendaRow &row, int count = 1);
    void addSection(const CheckAgenda &agenda, CheckAgenda::Kind kind, const QDate &today);
    void addReturned(const CheckAgenda &agenda);

    QList<Run> m_runs;
    int m_size = 0;
};
