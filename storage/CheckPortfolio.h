#pragma once

#include "core/CheckEvent.h"
#include "core/FieldDef.h"
#include "storage/PortfolioTables.h"
#include "storage/ReceivedCheckData.h"
#include "storage/TableEngine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlQuery;
class TableDefinition;

// One event of a check's history.
struct CheckEventRecord
{
    qint64 id = 0;
    CheckEvent::Kind kind = CheckEvent::Kind::Depositado;
    QDate data;
    // The bank record (its hidden id in "TblBanco.DB") a deposit went into; 0 for none.
    qint64 conta = 0;
    // The return reason of a returned check; 0 for none.
    int motivo = 0;
    // Whom a check was passed on to.
    QString destino;
    QString obs;
};

// A check as the portfolio lists it: the fields of its table, what the portfolio adds and its
// last event.
struct PortfolioCheck
{
    qint64 id = 0;
    QVariant codigo;
    QString banco;
    QString agencia;
    QString conta;
    QDate emissao;
    double valor = 0;
    QString nominal;
    QDate bomPara;
    ReceivedCheckData data;
    CheckEvent::Last last;
    qint64 lastEventId = 0;
    QDate lastDate;
    int motivo = 0;

    // The date the check is due: "Bom para", else its issue date.
    QDate vencimento() const { return bomPara.isValid() ? bomPara : emissao; }
};

// One event of a check's history with the check it happened to.
struct PortfolioEvent
{
    PortfolioCheck check;
    CheckEventRecord event;
};

// A bank of "TblBanco.DB", where a deposit goes.
struct BankAccount
{
    qint64 id = 0;
    QVariant codigo;
    QString nome;
};

// The histories of the checks of one table (received or issued) and the data the portfolio adds
// to received checks, kept in tables of their own beside the check table (PortfolioTables) on
// either engine, keyed by the check's hidden id, and going with the check when it is deleted.
// Every write is one transaction of the engine, the one that keeps other writers of the check
// table waiting, and reads the checks' situação again first, so two copies of the program never
// both move a check from the same situação. Failures come back as texts; nothing opens a box.
class CheckPortfolio
{
public:
    explicit CheckPortfolio(CheckEvent::Side side);

    // Opens the check table through engine (in dir for the data folder). In the data folder the
    // portfolio's tables are made in its file when they are not there yet, in one transaction; a
    // file that is not one of our check tables is never written. On the server they are made
    // with the other tables, and a schema without them cannot be opened.
    bool open(std::unique_ptr<TableEngine> engine, const QString &dir, QString *error);
    // Opens the check table of the data folder dir.
    bool open(const QString &dir, QString *error);
    bool isOpen() const { return m_engine != nullptr; }
    CheckEvent::Side side() const { return m_side; }

    // Every check in the table's order, with its last event.
    bool checks(QList<PortfolioCheck> *checks, QString *error);
    bool history(qint64 check, QList<CheckEventRecord> *events, QString *error);
    // Every event of every check, in the table's order and each check's in the order they
    // happened.
    bool events(QList<PortfolioEvent> *events, QString *error);
    // Every check as stored, in the table's order, in one reading: the fields of its table (as
    // SQLite keeps them, dates as ISO text, on either engine), then (received checks) the
    // portfolio's data, then its situação.
    bool table(QList<FieldDef> *fields, QList<QVariantList> *rows, QString *error);
    // Gives every check of ids the event, all of them or none: a check whose situação does not
    // allow it (changed meanwhile by another copy, or missing) refuses the whole, and the text
    // names the check.
    bool record(const QList<qint64> &ids, const CheckEventRecord &event, QString *error);
    // Takes back the check's last event, if it still is lastEventId.
    bool undoLast(qint64 check, qint64 lastEventId, QString *error);
    // Adds a received check with its portfolio data at the end of the table, in one transaction.
    // A CMC-7 line already registered is refused.
    bool addReceived(const PortfolioCheck &check, qint64 *id, QString *error);
    // Changes the portfolio data of a received check from shown (as read) to data, in one
    // transaction, with the refusals of addReceived; a CMC-7 line registered for another check is
    // refused, and so is the whole when another copy changed the data since it was read.
    bool setData(qint64 check, const ReceivedCheckData &shown, const ReceivedCheckData &data,
                 QString *error);

    using Table = PortfolioTables::Table;
    static std::optional<CheckEvent::Side> sideOf(const TableDefinition &table)
    {
        return PortfolioTables::sideOf(table);
    }
    static QList<Table> tablesBeside(const TableDefinition &checks)
    {
        return PortfolioTables::beside(checks);
    }

    // The banks of "TblBanco.DB" opened through engine (in dir for the data folder), in the
    // table's order.
    static bool banks(std::unique_ptr<TableEngine> engine, const QString &dir,
                      QList<BankAccount> *banks, QString *error);
    // The banks of the data folder dir.
    static bool banks(const QString &dir, QList<BankAccount> *banks, QString *error);
    // The name of the first bank whose Codigo is code; empty when there is none.
    static QString bankName(const QList<BankAccount> &banks, int code);

private:
    bool prepareTables(QString *error);
    // Refuses a CMC-7 line already registered for a check other than check (0 for none).
    bool refuseDuplicate(const QString &cmc7, qint64 check, QString *error);
    bool writeData(qint64 check, const ReceivedCheckData &data, QString *error);
    bool lastEvent(qint64 check, CheckEvent::Last *last, qint64 *eventId, bool *exists,
                   QString *error);
    bool failed(const QSqlQuery &query, QString *error) const;
    QString eventsTable() const;
    QString dataTable() const;

    CheckEvent::Side m_side;
    const TableDefinition *m_table;
    std::unique_ptr<TableEngine> m_engine;
};
