// The program's start-up until its main window is shown, with 1 000 000 and 100 000 records in
// each of its tables and with empty tables, beside a bare Qt main window with the same menus shown
// the same way. Each run is a new process (this program started again as a child), timed from its
// start until it says its window is painted. The two sides run in turns (which one goes first
// alternates each round), and the medians are printed with their ratio. The child then tells its
// resident memory once the tables' orders read beside the start-up are complete as well; the
// program's median with full tables is printed beside the one with empty tables. Runs without a
// display.
#include "app/Startup.h"
#include "platform/Application.h"
#include "shell/UnitPrincipal.h"
#include "storage/DatabaseDirectory.h"
#include "storage/IdSnapshot.h"
#include "storage/TableDefinition.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 21;
const char *const ChildArgument = "--filho";
const char *const ShownLine = "mostrada";
const char *const MemoryLine = "memoria";
int ourArgc = 0;
char **ourArgv = nullptr;

// Fills every table of the data directory inside home with records records, in one
// transaction per table.
void fillTables(const QString &home, int records)
{
    DatabaseDirectory::setDataHome(home);
    QString error;
    if (!DatabaseDirectory::prepare(&error))
        qFatal("%s", qPrintable(error));
    for (const TableDefinition &table : TableDefinition::all()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
            db.setDatabaseName(
                DatabaseDirectory::tableFile(DatabaseDirectory::path(), table.fileName()));
            db.open();
            db.transaction();
            QStringList columns{QStringLiteral("_ordem")};
            QStringList marks{QStringLiteral("?")};
            for (const FieldDef &field : table.fields()) {
                columns << QLatin1Char('"') + field.name + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table.sqlName(), columns.join(','), marks.join(',')));
            for (int i = 0; i < records; ++i) {
                insert.addBindValue(double(i));
                for (const FieldDef &field : table.fields()) {
                    switch (field.type) {
                    case FieldDef::Type::Integer:
                        insert.addBindValue(i + 1);
                        break;
                    case FieldDef::Type::Date:
                        insert.addBindValue(
                            QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate));
                        break;
                    case FieldDef::Type::Currency:
                        insert.addBindValue(i * 1.25);
                        break;
                    case FieldDef::Type::String:
                    case FieldDef::Type::Memo:
                        insert.addBindValue((field.name + QLatin1Char(' ') + QString::number(i))
                                                .left(field.size > 0 ? field.size : 240));
                        break;
                    }
                }
                insert.exec();
            }
            insert.finish();
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("fill");
    }
}

// The resident memory of this process in kB, as the system tells it.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Lets the window be laid out and painted, as the screen would show it, then tells the
// parent process so.
void paintAndTell(QWidget *window)
{
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
    std::printf("%s\n", ShownLine);
    std::fflush(stdout);
}

// Tells the parent process the resident memory.
void tellMemory()
{
    std::printf("%s %lld\n", MemoryLine, residentKb());
    std::fflush(stdout);
}

// In a process of its own: the program's start-up until the main window is shown.
int ourStartup()
{
    QApplication app(ourArgc, ourArgv);
    DatabaseDirectory::setDataHome(qEnvironmentVariable("XDG_DATA_HOME"));
    if (!Startup::start())
        return 1;
    QWidget *main = Application::instance()->mainForm();
    main->show();
    paintAndTell(main);
    // Asking a table's version waits for its order read ahead, which the cursors then share.
    for (const TableDefinition &table : TableDefinition::all())
        IdSnapshot::forFile(
            DatabaseDirectory::tableFile(DatabaseDirectory::path(), table.fileName()))
            ->version();
    tellMemory();
    Application::instance()->destroyForms();
    return 0;
}

// In a process of its own: a plain QMainWindow with the main window's form (menus, tool bar,
// status bar), shown maximised.
int bareStartup()
{
    QApplication app(ourArgc, ourArgv);
    QMainWindow window;
    Ui::TFrmPrincipal form;
    form.setupUi(&window);
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    paintAndTell(&window);
    tellMemory();
    return 0;
}

// The resident memory each child told, in kB, by side and scenario.
std::map<std::string, std::vector<double>> residentMemory;

// Starts this program as a child doing one side's start-up, and times it until the child says
// its window is shown.
void startChild(benchmark::State &state, const QString &side, const QString &home,
                const std::string &name)
{
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {ChildArgument, side});
        const auto readLine = [&child] {
            while (!child.canReadLine() && child.waitForReadyRead(60000)) {
            }
            return child.readLine().trimmed().split(' ');
        };
        const bool shown = readLine().value(0) == ShownLine;
        state.PauseTiming();
        const QList<QByteArray> memory = readLine();
        if (shown && memory.value(0) == MemoryLine)
            residentMemory[name].push_back(memory.value(1).toDouble());
        child.waitForFinished(60000);
        if (!shown)
            state.SkipWithError("the child did not show its window");
        state.ResumeTiming();
    }
}

double median(std::vector<double> list)
{
    if (list.empty())
        return 0;
    std::sort(list.begin(), list.end());
    return list[list.size() / 2];
}

// Keeps each run's time under its side and scenario, for the medians at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name = run.benchmark_name();
            times[name.substr(0, name.find('#'))].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string &name) { return ::median(times[name]); }
    std::map<std::string, std::vector<double>> times;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ourArgc = argc;
    ourArgv = argv;
    if (argc == 3 && qstrcmp(argv[1], ChildArgument) == 0)
        return qstrcmp(argv[2], "talvix") == 0 ? ourStartup() : bareStartup();

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<std::pair<std::string, int>> scenarios = {
        {"1000000", 1000000}, {"100000", 100000}, {"vazias", 0}};
    const std::map<std::string, double> goals = {
        {"1000000", 3.0}, {"100000", 2.0}, {"vazias", 1.3}};
    // Resident memory with full tables over the one with empty tables, in MB.
    const std::map<std::string, double> memoryGoals = {{"1000000", 40}};
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    for (const auto &[scenario, records] : scenarios) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        const QString home = homes.back()->path();
        fillTables(home, records);
        // A first pair, not counted, brings the program's files into the system's cache.
        for (int round = 0; round <= Rounds; ++round) {
            const std::string suffix = round == 0 ? "/aquecimento" : "#" + std::to_string(round);
            const auto add = [&](const char *name, const QString &side) {
                const std::string counted = round == 0 ? std::string() : name + ("/" + scenario);
                benchmark::RegisterBenchmark((name + ("/" + scenario) + suffix).c_str(),
                                             [side, home, counted](benchmark::State &state) {
                                                 startChild(state, side, home, counted);
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            };
            if (round % 2 == 0) {
                add("Talvix", QStringLiteral("talvix"));
                add("QMainWindow", QStringLiteral("bare"));
            } else {
                add("QMainWindow", QStringLiteral("bare"));
                add("Talvix", QStringLiteral("talvix"));
            }
        }
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[scenario, records] : scenarios) {
        const double talvix = reporter.median("Talvix/" + scenario);
        const double plain = reporter.median("QMainWindow/" + scenario);
        if (talvix > 0 && plain > 0)
            std::printf("Start-up to the shown main window, tables %s: Talvix %.1f ms, bare "
                        "QMainWindow %.1f ms (medians of %d alternated runs, each a new "
                        "process); Talvix/QMainWindow = %.2f (goal <= %.2f)\n",
                        scenario.c_str(), talvix, plain, Rounds, talvix / plain,
                        goals.at(scenario));
    }
    const double empty = median(residentMemory["Talvix/vazias"]) / 1024;
    for (const auto &[scenario, goal] : memoryGoals) {
        const double full = median(residentMemory["Talvix/" + scenario]) / 1024;
        std::printf("Resident memory with the main window shown and the orders read, tables %s: "
                    "%.1f MB, empty "
                    "tables %.1f MB (medians of %d runs); added %+.1f MB (goal <= +%.0f MB)\n",
                    scenario.c_str(), full, empty, Rounds, full - empty, goal);
    }
    benchmark::Shutdown();
    return 0;
}
