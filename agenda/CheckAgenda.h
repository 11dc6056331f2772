#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The checks due in a period, received and issued, read from the two check tables with one query
// each; the tables are only read. A check is due on its BomPara date, or on its Emissao date when
// BomPara is empty; a check with neither date is due on no day and never listed. Within each kind
// the checks are in the order of their due dates, checks of one day in table order.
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
    };

    // What is due on one day, in cents: the checks received and issued, and received − issued.
    struct Day
    {
        QDate date;
        qint64 received = 0;
        qint64 issued = 0;
        qint64 balance() const { return received - issued; }
    };

    // Reads the checks of the filter's period from both tables of directory afresh and keeps
    // those the rest of the filter lets through. False when a table could not be read, with the
    // reason in error(); nothing is listed then.
    bool read(const QString &directory, const Filter &filter);
    // Applies another bank, payee or amount to the checks last read, without reading again; the
    // period stays the one read.
    void refilter(const Filter &filter);
    QString error() const { return m_error; }

    const QList<Check> &checks(Kind kind) const;
    // Every day on which a listed check is due, in order.
    const QList<Day> &days() const { return m_days; }
    // Sums in cents.
    qint64 total(Kind kind) const
    {
        return kind == Kind::Received ? m_receivedCents : m_issuedCents;
    }
    qint64 balance() const { return m_receivedCents - m_issuedCents; }

    static QString tableName(Kind kind);

private:
    bool readTable(const QString &directory, Kind kind, const QDate &from, const QDate &to);

    // Every check of the period read, received first, before the bank, payee and amounts.
    QList<Check> m_read[2];
    QList<Check> m_received;
    QList<Check> m_issued;
    QList<Day> m_days;
    qint64 m_receivedCents = 0;
    qint64 m_issuedCents = 0;
    QString m_error;
};
