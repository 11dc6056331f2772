#pragma once

#include "core/CheckEvent.h"
#include "storage/Store.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The checks due in a period, received and issued, read from the two check tables with one query
// each; the tables are only read. Only the checks still waiting for money are listed unless every
// check is asked for: a received check in the drawer or to be presented again, an issued check not
// yet debited. The received checks returned by the bank and not yet presented again or paid are
// read too, whatever their dates, as the money still to collect. A check is due on its BomPara
// date, or on its Emissao date when BomPara is empty or blank; a check with neither date is due on
// no day and never listed. Within each kind the checks are in the order of their due dates, checks
// of one day in table order.
//
// The checks read are kept compactly (the payees' names in one text, each bank's name once), so
// that an agenda of hundreds of thousands of checks stays small; a check's values are put
// together when asked for.
class CheckAgenda
{
public:
    enum class Kind
    {
        Received,
        Issued
    };

    struct Filter
    {
        QDate from;
        QDate to;
        // A bank's name, compared without regard to letter case or accents; empty for every bank.
        QString bank;
        // Part of the payee's name, compared the same way; empty for every payee.
        QString payee;
        std::optional<double> minimum;
        std::optional<double> maximum;
        // Also the checks no longer waiting for money: cleared, returned, passed on, paid in cash,
        // stopped or cancelled.
        bool everyCheck = false;
    };

    struct Check
    {
        qint64 id = 0;
        QDate due;
        QVariant codigo;
        QString banco;
        QString nominal;
        // The amount in whole cents, rounded as everywhere else, and as an amount.
        qint64 cents = 0;
        double valor() const { return cents / 100.0; }
        // The check's last event; none while it is in the drawer or not yet debited.
        CheckEvent::Last last;
        // Of a returned check: the day it was returned and why, who signed it and their phone.
        QDate returnedOn;
        int motivo = 0;
        QString emitente;
        QString telefone;
    };

    // What is due on one day, in cents: the checks received and issued, and received − issued.
    struct Day
    {
        QDate date;
        qint64 received = 0;
        qint64 issued = 0;
        qint64 balance() const { return received - issued; }
    };

    // Told now and then while reading how many checks were read so far; reading stops when it
    // returns false. The two tables are read side by side: it may be called from two threads.
    using Progress = std::function<bool(int read)>;

    // Reads the checks of the filter's period from both tables of the store afresh and keeps
    // those the rest of the filter lets through. False when a table could not be read, with the
    // reason in error(), or when progress stopped the reading; nothing is listed then.
    bool read(const Store &store, const Filter &filter, const Progress &progress = {});
    // Applies another bank, payee or amount to the checks last read, without reading again; the
    // period stays the one read.
    void refilter(const Filter &filter);
    QString error() const { return m_error; }
    // The filter in use: the period read, with the bank, payee and amounts last applied.
    const Filter &filter() const { return m_filter; }

    // The checks listed, one by one and all together.
    int count(Kind kind) const { return int(m_listed[index(kind)].size()); }
    Check check(Kind kind, int position) const;
    QDate due(Kind kind, int position) const
    {
        return QDate::fromJulianDay(
            m_tables[index(kind)].checks.at(m_listed[index(kind)].at(position)).due);
    }
    const QList<Check> &checks(Kind kind) const;
    // The received checks returned and not yet presented again or paid, in the order they were
    // returned, and what they add up to in cents.
    const QList<Check> &returned() const { return m_tables[0].returned; }
    qint64 returnedTotal() const { return m_returnedTotal; }
    // Every day on which a listed check is due, in order.
    const QList<Day> &days() const { return m_days; }
    // Sums in cents.
    qint64 total(Kind kind) const { return m_total[index(kind)]; }
    qint64 balance() const { return m_total[0] - m_total[1]; }

    static QString tableName(Kind kind);
    static CheckEvent::Side side(Kind kind)
    {
        return kind == Kind::Received ? CheckEvent::Side::Recebido : CheckEvent::Side::Emitido;
    }
    // The earliest day on which a check of either table is due; invalid when no check is due on
    // any day or a table cannot be read.
    static QDate earliestDue(const Store &store);
    // How many checks the two tables hold together; 0 when they cannot be read.
    static qint64 checkCount(const Store &store);

private:
    // One check as read: its bank is one of its table's banks; its payee's name stands in its
    // table's texts from textAt in UTF-8, followed, unless the name is plain (folding it only
    // lowers its letters), by its folded name.
    struct Stored
    {
        qint64 id;
        qint64 cents;
        qint32 due;
        qint32 codigo;
        qint32 bank;
        qint32 textAt;
        quint16 nominalSize;
        quint16 foldedSize;
        // The kind of the last event, counted from 1; 0 for none.
        quint8 last;
        bool hasCodigo;
        bool plain;
    };
    // Every check of the period read from one table, before the bank, payee and amounts.
    struct Table
    {
        QList<Stored> checks;
        QByteArray texts;
        QStringList banks;
        // Received checks only: those returned and still to collect.
        QList<Check> returned;
        QString error;
    };

    static int index(Kind kind) { return kind == Kind::Received ? 0 : 1; }
    static CheckEvent::Last lastOf(const Stored &check)
    {
        return check.last ? CheckEvent::Last(CheckEvent::Kind(check.last - 1)) : std::nullopt;
    }
    // Reads into table; safe to run beside the reading of the other table.
    static bool readTable(const Store &store, Kind kind, const Filter &period,
                          const std::function<bool()> &going, Table *table);
    bool payeeShows(const Table &table, const Stored &check, const QString &foldedPayee,
                    const QByteArray &foldedPayeeUtf8) const;

    Table m_tables[2];
    // Positions in m_tables of the checks the filter lets through.
    QList<qint32> m_listed[2];
    qint64 m_total[2] = {0, 0};
    qint64 m_returnedTotal = 0;
    QList<Day> m_days;
    Filter m_filter;
    QString m_error;
    // The listed checks put together, when first asked for after a reading or filter.
    mutable QList<Check> m_checks[2];
    mutable bool m_checksMade[2] = {false, false};
};
