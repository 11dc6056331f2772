// The portfolio window over 100 000 received checks with their data and histories: opening it
// until its grid is painted, beside one plain query reading the same checks, their data and last
// events into memory, in alternated runs; then each kind of filter change until the grid is
// painted again, against a pause a person would notice. Also the agenda's reading of the same
// checks, which now asks each check's last event, beside plain queries doing the same reading.
// Runs without a display.
#include "agenda/CheckAgenda.h"
#include "core/CheckEvent.h"
#include "core/Money.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/UnitCarteira.h"
#include "storage/CheckPortfolio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include "IssuedChecks.h"
#include "PairedRuns.h"

#include <cstdio>
#include <vector>

namespace {

// Both full-table checks compare against this count, so a change here needs no other edit. With
// 100000 checks, remainders 0 to 3 in historyOf get 16667 checks and remainders 4 and 5 get 16666.
constexpr int Records = 100000;
// A ratio of medians, used for the window and for the agenda: with a plain query of 200 ms, up to
// 300 ms still meets it.
constexpr double OpenGoal = 1.5;
// An absolute time in milliseconds, unlike OpenGoal, held against the slower direction of a filter
// change.
constexpr double FilterGoalMs = 50;
// Fixed, so that the windows get the same day whenever the program is run.
const QDate Today(2026, 6, 1);

using Kind = CheckEvent::Kind;

// What happened to the check at position i: nothing, deposited, cleared, returned, returned and
// presented again, passed on.
QList<Kind> historyOf(int i)
{
    // Only remainder 3 ends with Devolvido. Remainder 4 was returned too, but its last event is a
    // deposit, so anything that looks for a Devolvido event without asking whether it is the last
    // would count it wrongly. Remainder 0 has no event at all, which exercises the outer joins.
    switch (i % 6) {
    case 1:
        return {Kind::Depositado};
    case 2:
        return {Kind::Depositado, Kind::Compensado};
    case 3:
        return {Kind::Depositado, Kind::Devolvido};
    case 4:
        return {Kind::Depositado, Kind::Devolvido, Kind::Reapresentado, Kind::Depositado};
    case 5:
        return {Kind::Repassado};
    default:
        return {};
    }
}

// Fills the received checks, their emitentes and their histories.
void prepareTables()
{
    const QString file = fillChecks(Records, "TblChRecebido.DB");
    QString error;
    CheckPortfolio portfolio(CheckEvent::Side::Recebido);
    if (!portfolio.open(DatabaseDirectory::path(), &error))
        qFatal("%s", qPrintable(error));
    {
        // The inner block destroys the queries and the connection object before removeDatabase,
        // which Qt requires: a connection still referenced there is reported as in use and its
        // queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "history");
        db.setDatabaseName(file);
        db.open();
        // One transaction holds 100000 data rows and 166665 events; without it SQLite would commit
        // each insert by itself.
        db.transaction();
        QSqlQuery data(db);
        data.prepare("INSERT INTO TblChRecebido_Dados (cheque, Emitente, CpfCnpj, Telefone, "
                     "NumeroCheque, BancoCheque) VALUES (?, ?, ?, ?, ?, ?)");
        QSqlQuery event(db);
        event.prepare("INSERT INTO TblChRecebido_Eventos (cheque, Tipo, Data, Motivo) "
                      "VALUES (?, ?, ?, ?)");
        for (int i = 0; i < Records; ++i) {
            // The check at position i is taken to have _id i + 1; the joins on cheque find these
            // rows only while that holds.
            const qint64 id = i + 1;
            data.addBindValue(id);
            // Multiples of 7 (0, 7, 14 and so on) get the name that the emitente filter later
            // looks for, 14286 checks in all. As 7 and 6 share no factor, these checks are spread
            // over every kind of history.
            data.addBindValue(i % 7 ? QString("Cliente %1").arg(i)
                                    : QString("Maria da Conceição %1").arg(i));
            data.addBindValue(QVariant());
            // Padded with zeros to eight digits: i = 42 gives (11) 900000042.
            data.addBindValue(QString("(11) 9%1").arg(i, 8, 10, QChar('0')));
            data.addBindValue(QString("%1").arg(i % 1000000, 6, 10, QChar('0')));
            // Stays within 001 to 999: i = 998 gives 999 and i = 999 starts again at 001.
            data.addBindValue(QString("%1").arg(1 + i % 999, 3, 10, QChar('0')));
            data.exec();
            int day = 0;
            for (Kind kind : historyOf(i)) {
                // The plain queries take the highest _id as a check's last event, so a history
                // must be inserted in the order it happened.
                event.addBindValue(id);
                event.addBindValue(CheckEvent::key(kind));
                // Events of one check fall on successive days: the four of remainder 4 run from 1
                // to 4 March 2026.
                event.addBindValue(QDate(2026, 3, 1).addDays(day++).toString(Qt::ISODate));
                // Only returns carry a reason; the others store NULL, which plainQuery reads back
                // as 0.
                event.addBindValue(kind == Kind::Devolvido ? QVariant(11) : QVariant());
                event.exec();
            }
        }
        // Both statements are released before the commit and the close, as a statement still
        // active can keep SQLite from closing the file.
        data.finish();
        event.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("history");
}

// Paints the widget now, as the screen would show it.
void paint(QWidget *widget)
{
    // repaint draws at once, where update would only queue the painting; the events still pending
    // are then handled within the same timing.
    widget->repaint();
    QCoreApplication::processEvents();
}

// The window is built, shown, painted and destroyed in each call, so no run profits from a window
// left open by the one before.
void windowOpen()
{
    TFrmCarteira window;
    window.setToday(Today);
    window.show();
    paint(&window);
    // Guards the comparison: a window that listed only part of the checks would look faster than
    // it is.
    if (window.receivedModel()->rowCount() != Records)
        qFatal("the window does not list every check");
}

// One query reading the same checks, their data and their last events in the table's order,
// each row's values converted into the same record.
void plainQuery()
{
    std::vector<PortfolioCheck> checks;
    {
        // The connection is added, opened and removed in every run, so its cost counts on this
        // side as well.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
        db.setDatabaseName(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChRecebido.DB"));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
        QSqlQuery query(db);
        // Spares Qt from keeping the rows already read, which this single pass never returns to.
        query.setForwardOnly(true);
        // The subquery m finds each check's highest event _id and e fetches that row. The outer
        // joins keep checks without events, so the count still comes to Records.
        query.exec("SELECT c._id, c.Codigo, c.Banco, c.Agencia, c.Conta, c.Emissao, c.Valor, "
                   "c.Nominal, c.BomPara, d.Emitente, d.CpfCnpj, d.Telefone, d.NumeroCheque, "
                   "d.BancoCheque, d.Cmc7, e._id, e.Tipo, e.Data, e.Motivo FROM TblChRecebido c "
                   "LEFT JOIN TblChRecebido_Dados d ON d.cheque = c._id LEFT JOIN (SELECT "
                   "cheque, max(_id) AS last FROM TblChRecebido_Eventos GROUP BY cheque) m ON "
                   "m.cheque = c._id LEFT JOIN TblChRecebido_Eventos e ON e._id = m.last "
                   "ORDER BY c._ordem, c._id");
        while (query.next()) {
            PortfolioCheck check;
            check.id = query.value(0).toLongLong();
            check.codigo = query.value(1);
            check.banco = query.value(2).toString();
            check.agencia = query.value(3).toString();
            check.conta = query.value(4).toString();
            check.emissao = QDate::fromString(query.value(5).toString(), Qt::ISODate);
            check.valor = query.value(6).toDouble();
            check.nominal = query.value(7).toString();
            check.bomPara = QDate::fromString(query.value(8).toString(), Qt::ISODate);
            check.data = {query.value(9).toString(),  query.value(10).toString(),
                          query.value(11).toString(), query.value(12).toString(),
                          query.value(13).toString(), query.value(14).toString()};
            // The columns are read by position and must follow the SELECT list. For a check
            // without events this is 0, the date is invalid and motivo is 0.
            check.lastEventId = query.value(15).toLongLong();
            check.last = CheckEvent::fromKey(query.value(16).toString());
            check.lastDate = QDate::fromString(query.value(17).toString(), Qt::ISODate);
            check.motivo = query.value(18).toInt();
            checks.push_back(check);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("plain");
    if (checks.size() != size_t(Records))
        qFatal("the plain query does not read every check");
}

// Covers two calendar years despite its name, both end days included, and serves both sides so
// that they read the same period.
const CheckAgenda::Filter Year{QDate(2026, 1, 1), QDate(2027, 12, 31)};

void agendaRead()
{
    CheckAgenda agenda;
    agenda.read(DatabaseDirectory::path(), Year);
    // The histories leave 16667 checks whose last event is a return, so an empty list means the
    // reading failed.
    if (agenda.returned().isEmpty())
        qFatal("the agenda finds no returned check");
}

// The period's received checks with their last events, and the returned checks with their
// emitentes, in two plain queries; the issued table is empty.
void plainAgendaQuery()
{
    qint64 cents = 0;
    int returned = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plainagenda");
        db.setDatabaseName(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChRecebido.DB"));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // The due date is BomPara, or Emissao when BomPara is blank: a blank BomPara with Emissao
        // 2026-03-05 gives 2026-03-05. With both blank, due is NULL and BETWEEN leaves the check
        // out. Comparing as text works because ISO dates sort in date order.
        query.prepare("SELECT c._id, c.Codigo, c.Banco, c.Nominal, c.Valor, c.due, e.Tipo FROM "
                      "(SELECT *, COALESCE(NULLIF(TRIM(BomPara), ''), NULLIF(TRIM(Emissao), '')) "
                      "AS due FROM TblChRecebido) c LEFT JOIN (SELECT cheque, max(_id) AS last "
                      "FROM TblChRecebido_Eventos GROUP BY cheque) m ON m.cheque = c._id LEFT "
                      "JOIN TblChRecebido_Eventos e ON e._id = m.last WHERE c.due BETWEEN ? AND "
                      "? ORDER BY c.due, c._ordem, c._id");
        query.addBindValue(Year.from.toString(Qt::ISODate));
        query.addBindValue(Year.to.toString(Qt::ISODate));
        query.exec();
        while (query.next()) {
            // Whether a check is open is decided here by CheckEvent and not in the SQL, so every
            // row of the period is fetched and its last event converted.
            if (CheckEvent::isOpen(CheckEvent::Side::Recebido,
                                   CheckEvent::fromKey(query.value(6).toString())))
                cents += Money::fromDouble(query.value(4).toDouble()).cents();
        }
        // Comparing e._id with the check's highest event leaves out returns followed by something
        // else, such as those of remainder 4.
        query.exec("SELECT c._id, c.Codigo, c.Banco, c.Valor, d.Emitente, d.Telefone, e.Data, "
                   "e.Motivo FROM TblChRecebido_Eventos e JOIN TblChRecebido c ON c._id = "
                   "e.cheque LEFT JOIN TblChRecebido_Dados d ON d.cheque = c._id WHERE e.Tipo = "
                   "'devolvido' AND e._id = (SELECT max(_id) FROM TblChRecebido_Eventos WHERE "
                   "cheque = e.cheque) ORDER BY e.Data, e._id");
        while (query.next())
            ++returned;
        db.close();
    }
    QSqlDatabase::removeDatabase("plainagenda");
    if (returned == 0 || cents == 0)
        qFatal("the plain queries find nothing");
}

// Times each change and its way back on the open window, until the grid is painted, and says
// whether the slower median stays under the goal.
bool timeFilterChange(TFrmCarteira *window, const char *what, const std::function<void()> &change,
                      const std::function<void()> &back, int runs)
{
    std::vector<double> changes;
    std::vector<double> backs;
    for (int run = 0; run < runs; ++run) {
        // Each run applies the change and then undoes it, so the next run starts from the same
        // state. Pointers are paired so that the times land in the vectors declared above and not
        // in copies.
        for (auto [work, into] : {std::pair{&change, &changes}, std::pair{&back, &backs}}) {
            QElapsedTimer timer;
            timer.start();
            (*work)();
            paint(window->ReceivedGrid);
            into->push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    // Taking the slower one keeps a quick direction from hiding a slow one: 30 ms one way and 60
    // ms back counts as 60 and misses the goal.
    const double slower = std::max(medianOf(changes), medianOf(backs));
    const bool met = slower <= FilterGoalMs;
    std::printf("filter change by %s over %d checks: %.1f ms, back %.1f ms (medians of %d), "
                "goal <= %.0f ms: %s\n",
                what, Records, medianOf(changes), medianOf(backs), runs, FilterGoalMs,
                met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The tables are filled once, before any timing; both comparisons and the filter changes then
    // work on the same records.
    prepareTables();
    const PairedMedians open =
        comparePaired("portfolio window open over 100 000 received checks with histories: "
                      "window / one plain query reading the same",
                      windowOpen, plainQuery, 7, OpenGoal);
    const bool openMet = open.ours <= OpenGoal * open.other;
    std::printf("portfolio open: goal <= %.2f x the plain query: %s\n", OpenGoal,
                openMet ? "met" : "NOT met");
    const PairedMedians agenda = comparePaired(
        "agenda read over the same checks, open ones and returned ones: CheckAgenda / plain "
        "queries reading the same",
        agendaRead, plainAgendaQuery, 7, OpenGoal);
    const bool agendaMet = agenda.ours <= OpenGoal * agenda.other;
    std::printf("agenda read: goal <= %.2f x the plain queries: %s\n", OpenGoal,
                agendaMet ? "met" : "NOT met");

    // One window serves all the filter changes, and its opening stays outside their timing.
    TFrmCarteira window;
    window.setToday(Today);
    window.show();
    paint(&window);
    const int runs = 9;
    bool met = timeFilterChange(
        &window, "emitente (\"maria\")", [&] { window.EmitenteFilter->setText("maria"); },
        [&] { window.EmitenteFilter->clear(); }, runs);
    // The call stands to the left of &&, so it is measured and printed even when an earlier goal
    // was missed.
    met = timeFilterChange(
              &window, "situação (\"Devolvido\")",
              [&] { window.SituacaoFilter->setCurrentText("Devolvido"); },
              [&] { window.SituacaoFilter->setCurrentIndex(0); }, runs) &&
          met;
    // The dates are set before the timing starts, so that the timed step is only the switching of
    // the period filter.
    window.DateFrom->setDate(QDate(2026, 4, 1));
    window.DateTo->setDate(QDate(2026, 4, 30));
    met = timeFilterChange(
              &window, "period (a month)", [&] { window.PeriodFilter->setChecked(true); },
              [&] { window.PeriodFilter->setChecked(false); }, runs) &&
          met;
    std::printf("portfolio: %s\n",
                openMet && agendaMet && met ? "every goal met" : "a goal NOT met");
    // A missed goal shows only in the printed text; the exit status stays 0.
    return 0;
}
