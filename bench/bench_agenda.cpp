// The agenda over 100 000 received and 100 000 issued checks, and finding the last of 100 000
// issued checks from the first, each beside a plain SQLite query doing only what the user needs:
// the rows of the period with their sums per day, and the first match in the table's order.
// Ours is the real window each time: the agenda window until its list shows the period (it reads
// the two tables side by side, away from the window), the issued-check window's find bar until
// the check found is the current one. Runs alternate in
// pairs; both medians, their ratio and its goal are printed, and so are the longest pause of the
// agenda window while it reads, the time a letter typed in a filter takes and the memory the
// open agenda adds. Runs without a display.
#include "agenda/CheckAgenda.h"
#include "agenda/DateBox.h"
#include "agenda/UnitAgenda.h"
#include "core/Money.h"
#include "maintenance/FindBar.h"
#include "maintenance/UnitCheque.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "IssuedChecks.h"
#include "PairedRuns.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Records = 100000;
constexpr int Pairs = 15;

// Every check of the fixture falls in both periods; the second one is another reading.
const QDate From(2026, 1, 1);
const QDate To(2027, 12, 31);
const QDate OtherFrom(2025, 12, 31);

// The payee of the last issued check, which no other check's payee contains.
const QString LastPayee = QString("Favorecido %1").arg(Records - 1);

// The process's resident memory now, in MB.
double residentMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The rows of the period from both tables, every value read, and the sums per day and per
// table in cents, with one query per table.
void plainAgenda(const QDate &from, const QDate &to)
{
    int rows = 0;
    std::vector<qint64> days;
    qint64 totals[2] = {0, 0};
    for (const int kind : {0, 1}) {
        const char *table = kind == 0 ? "TblChRecebido" : "TblChEmitido";
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
            db.setDatabaseName(
                DatabaseDirectory::tableFile(DatabaseDirectory::path(), QString(table) + ".DB"));
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            db.open();
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.prepare(QString("SELECT _id, Codigo, Banco, Nominal, Valor, due FROM "
                                  "(SELECT *, COALESCE(NULLIF(TRIM(BomPara), ''), "
                                  "NULLIF(TRIM(Emissao), '')) AS due FROM \"%1\") "
                                  "WHERE due BETWEEN ? AND ? ORDER BY due, _ordem, _id")
                              .arg(table));
            query.addBindValue(from.toString(Qt::ISODate));
            query.addBindValue(to.toString(Qt::ISODate));
            query.exec();
            QString day;
            while (query.next()) {
                ++rows;
                for (int column = 0; column < 4; ++column)
                    (void)query.value(column);
                const qint64 cents = Money::fromDouble(query.value(4).toDouble()).cents();
                const QString due = query.value(5).toString();
                if (due != day) {
                    day = due;
                    days.push_back(0);
                }
                days.back() += cents;
                totals[kind] += cents;
            }
        }
        QSqlDatabase::removeDatabase("plain");
    }
    if (rows == 0 || days.empty() || totals[0] + totals[1] == 0)
        std::fprintf(stderr, "the plain query read nothing\n");
}

// Runs the event loop until the agenda shows a new list; returns the longest pause of the
// window meanwhile, in ms, seen by a timer that should fire every 5 ms.
double untilListed(TFrmAgenda *agenda, const std::function<void()> &start)
{
    QEventLoop loop;
    QObject::connect(agenda, &TFrmAgenda::listShown, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticks.start();
    start();
    if (agenda->isReading())
        loop.exec();
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    return longest;
}

void printPause(const char *what, const std::vector<double> &pauses)
{
    std::printf("%s: longest pause of the window %.1f ms (goal <= 100 ms)\n", what,
                *std::max_element(pauses.cbegin(), pauses.cend()));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void agendaBenchmarks()
{
    fillChecks(Records, "TblChEmitido.DB");
    fillChecks(Records, "TblChRecebido.DB");
    std::vector<double> pauses;
    // The program's main window is always on screen before the agenda opens: a window of the
    // same widgets shown first, so that the fonts and styles loaded then are not counted.
    {
        TFrmAgenda empty;
        empty.setToday(QDate(1990, 1, 1));
        untilListed(&empty, [&empty] { empty.show(); });
    }
    QCoreApplication::processEvents();
    malloc_trim(0);

    // The memory the open agenda adds, measured first, before any other run reused memory.
    const double before = residentMb();
    auto *agenda = new TFrmAgenda;
    agenda->setToday(QDate(2026, 6, 1));
    pauses.push_back(untilListed(agenda, [agenda] {
        agenda->show();
        agenda->DateFrom->setDate(From);
        agenda->DateTo->setDate(To);
    }));
    std::printf("memory: the open agenda of %d checks adds %.1f MB (goal <= 30 MB)\n",
                agenda->agenda().count(CheckAgenda::Kind::Received) +
                    agenda->agenda().count(CheckAgenda::Kind::Issued),
                residentMb() - before);
    std::fflush(stdout);
    delete agenda;

    comparePaired(
        "agenda opened over 100 000 + 100 000 checks, its first period (a week back to a month "
        "ahead) listed: window until listed / plain query",
        [&pauses] {
            TFrmAgenda window;
            window.setToday(QDate(2026, 6, 1));
            // Its own period when first shown: a week back to a month ahead.
            pauses.push_back(untilListed(&window, [&window] { window.show(); }));
        },
        [] { plainAgenda(QDate(2026, 6, 1).addDays(-7), QDate(2026, 6, 1).addDays(30)); }, Pairs,
        1.5);
    printPause("agenda opened", pauses);

    TFrmAgenda window;
    window.setToday(QDate(2026, 6, 1));
    untilListed(&window, [&window] { window.show(); });
    untilListed(&window, [&window] {
        window.DateTo->setDate(To);
        window.DateFrom->setDate(From);
    });
    pauses.clear();
    bool other = false;
    comparePaired(
        "agenda period changed, 200 000 checks listed: window until listed / plain query",
        [&] {
            other = !other;
            pauses.push_back(
                untilListed(&window, [&] { window.DateFrom->setDate(other ? OtherFrom : From); }));
        },
        [&] { plainAgenda(other ? OtherFrom : From, To); }, Pairs, 1.5);
    printPause("agenda period changed", pauses);

    // A letter that every payee holds, and taking it away: the whole list sifted each time.
    std::vector<double> letters;
    for (int i = 0; i < 2 * Pairs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (i % 2 == 0)
            window.PayeeFilter->insert("F");
        else
            window.PayeeFilter->backspace();
        QCoreApplication::processEvents();
        letters.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("a letter typed in \"Nominal\" over 200 000 checks: median %.1f ms of %d "
                "(goal <= 30 ms)\n",
                median(letters), int(letters.size()));
    std::fflush(stdout);
}

// The first check whose payee shows text, in the table's order, as one plain query.
void plainFind(const QString &text)
{
    QSqlDatabase db = QSqlDatabase::database("plainfind");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("SELECT _id FROM \"TblChEmitido\" WHERE Nominal LIKE ? "
                  "ORDER BY _ordem, _id LIMIT 1");
    query.addBindValue("%" + text + "%");
    query.exec();
    if (query.next() != (text == LastPayee))
        std::fprintf(stderr, "the plain query found the wrong check\n");
}

void findBenchmarks()
{
    TFrmChEmitido window;
    window.show();
    TableCursor *table = window.Table1;
    FindBar *bar = window.FindBar1;
    bar->openBar();
    bar->FindField->setCurrentText("Nominal");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plainfind");
        db.setDatabaseName(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), "TblChEmitido.DB"));
        db.open();
    }
    const auto ours = [&](const QString &text, int expected) {
        return [&, text, expected] {
            table->first();
            bar->FindText->setText(text);
            bar->findNext();
            if (table->recNo() != expected)
                std::fprintf(stderr, "the find bar stopped at %d\n", table->recNo());
        };
    };
    comparePaired(
        "find from the first issued check to the last of 100 000: find bar / plain "
        "query",
        ours(LastPayee.toUpper(), Records - 1), [] { plainFind(LastPayee); }, Pairs, 1.5);
    comparePaired(
        "find with no match among 100 000: find bar / plain query", ours("Zacarias", 0),
        [] { plainFind("Zacarias"); }, Pairs, 1.5);
    QSqlDatabase::removeDatabase("plainfind");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    agendaBenchmarks();
    findBenchmarks();
    return 0;
}
