#pragma once

#include "core/CheckEvent.h"
#include "core/FieldDef.h"
#include "storage/SqlConnection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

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

// What the portfolio knows of a received check besides the fields of its table.
struct ReceivedCheckData
{
    QString emitente;
    QString cpfCnpj;
    QString telefone;
    QString numero;
    QString bancoCheque;
    QString cmc7;

    bool operator==(const ReceivedCheckData &other) const
    {
        return emitente == other.emitente && cpfCnpj == other.cpfCnpj &&
               telefone == other.telefone && numero == other.numero &&
               bancoCheque == other.bancoCheque && cmc7 == other.cmc7;
    }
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
// to received checks. They live in tables of their own inside the check table's file, keyed by
// the check's hidden id, and go with the check when it is deleted. Every write is one
// transaction that reads the checks' situação again first, so two copies of the program never
// both move a check from the same situação. Failures come back as texts; nothing opens a box.
class CheckPortfolio
{
public:
    explicit CheckPortfolio(CheckEvent::Side side);

    // Opens the check table in dir and makes the portfolio's tables in its file when they are not
    // there yet, in one transaction. A file that is not one of our check tables is never written.
    bool open(const QString &dir, QString *error);
    bool isOpen() const { return m_connection.isOpen(); }
    CheckEvent::Side side() const { return m_side; }

    // Every check in the table's order, with its last event.
    bool checks(QList<PortfolioCheck> *checks, QString *error);
    bool history(qint64 check, QList<CheckEventRecord> *events, QString *error);
    // Every event of every check, in the table's order and each check's in the order they
    // happened.
    bool events(QList<PortfolioEvent> *events, QString *error);
    // Every check as stored, in the table's order, in one reading: the fields of its table, then
    // (received checks) the portfolio's data, then its situação.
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
    // Why the data cannot be kept (a field too long, a CPF/CNPJ whose digits do not match, a
    // check number or bank code without its digits, a CMC-7 line that is not 30 digits or whose
    // check digits do not match); empty when it can.
    static QString refusal(const ReceivedCheckData &data);

    // A table the portfolio keeps inside a check table's file: its name and the statement that
    // makes it.
    struct Table
    {
        QString name;
        QString create;
    };
    // The side of the checks a table holds; none for the banks.
    static std::optional<CheckEvent::Side> sideOf(const TableDefinition &table);
    // The portfolio's tables inside the file of checks (none for the banks), the history first.
    static QList<Table> tablesBeside(const TableDefinition &checks);
    // Makes those of them that are missing in db, with their index and the trigger that takes a
    // deleted check's history along.
    static bool makeTables(QSqlDatabase &db, const TableDefinition &checks, QString *error);

    // The banks of dir's "TblBanco.DB", in the table's order.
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
    QString eventsTable() const;
    QString dataTable() const;

    CheckEvent::Side m_side;
    const TableDefinition *m_table;
    SqlConnection m_connection;
};
