#include "app/Startup.h"

#include "agenda/UnitAgenda.h"
#include "app/QuitWhenShown.h"
#include "app/UnitInicial.h"
#include "backup/BackupFolder.h"
#include "backup/TableReplacement.h"
#include "core/Product.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "paradox/ParadoxFolder.h"
#include "platform/Application.h"
#include "portfolio/UnitCarteira.h"
#include "reports/UnitRltBanco.h"
#include "reports/UnitRltChEmitido.h"
#include "reports/UnitRltChRecebido.h"
#include "shell/UnitImportaParadox.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitPrincipal.h"
#include "storage/DatabaseDirectory.h"
#include "storage/IdSnapshot.h"
#include "storage/ServerConnection.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// How long the start-up waits at most for the window system to show the splash.
constexpr int SplashMappingWait = 2000;
// How long the start-up waits at most for a restore in another copy to end.
constexpr int RestoreWait = 120000;

// Starts reading the record order of every table on threads of their own, which the windows'
// cursors take when they open their tables. The snapshots are held until the windows are made.
std::vector<std::shared_ptr<IdSnapshot>> readTablesAhead(const QString &dir)
{
    std::vector<std::shared_ptr<IdSnapshot>> snapshots;
    for (const TableDefinition &table : TableDefinition::all()) {
        const QString file = DatabaseDirectory::tableFile(dir, table.fileName());
        if (!QFileInfo(file).isFile())
            continue;
        snapshots.push_back(IdSnapshot::forFile(file));
        snapshots.back()->readAhead(table.sqlName(), IdSnapshot::Slicing::Whole);
    }
    return snapshots;
}

// Connects once to the server: asks for the password of the server's user when neither the
// user's .pgpass nor the service gives one, and keeps it for this run only. A server that then
// still refuses, or does not answer, gives the store the windows open their tables in at
// start-up: they report the failure at once instead of each trying again.
Store tryServer(const Store &store)
{
    const ServerSettings &settings = *store.server();
    ServerConnection connection;
    ServerError error = connection.open(settings);
    if (error.kind() == ServerError::Kind::PasswordNeeded) {
        const QString server = settings.service.isEmpty()
                                   ? QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)
                                   : settings.service;
        const std::optional<QString> password = Application::instance()->askPassword(
            QStringLiteral("Senha do usuário %1 no servidor PostgreSQL %2:")
                .arg(settings.user.isEmpty() ? QStringLiteral("do serviço") : settings.user,
                     server));
        if (password) {
            ServerConnection::setPassword(*password);
            error = connection.open(settings);
        }
    }
    return error.isError() ? store.refusedWith(error) : store;
}

// The data folder made ready for its tables: a restore running in another copy ends first, and
// one that was interrupted is finished before any table is opened, so that no table is made empty
// in its place; a new user gets the directory and empty tables. If that fails, the windows report
// their tables themselves.
void prepareFolder(const QString &dir)
{
    Application *application = Application::instance();
    QString error;
    QString notice;
    if (!TableReplacement::finishInterrupted(dir, &error) ||
        !DatabaseDirectory::prepare(&error, &notice))
        application->showError(error);
    else if (!notice.isEmpty())
        application->showMessage(notice);
}

// Creates the windows and reports in their fixed order, the agenda last. A report whose table could
// not be opened ends the creation; a maintenance window has already reported its own failure and
// the creation goes on.
bool createForms()
{
    Application *application = Application::instance();
    application->createForm(FrmPrincipal);
    application->createForm(FrmBanco);
    application->createForm(FrmChEmitido);
    application->createForm(FrmChRecebido);
    application->createForm(FrmInformacao);
    if (!application->createForm(RltBanco)->Table1->isActive() ||
        !application->createForm(RltChEmitido)->Table1->isActive() ||
        !application->createForm(RltChRecebido)->Table1->isActive())
        return false;
    application->createForm(FrmAgenda);
    application->createForm(FrmCarteira);
    return true;
}

} // namespace

bool Startup::start()
{
    Application *application = Application::instance();
    FrmInicial = new TFrmInicial();
    FrmInicial->show();
    // A window can only be drawn once the window system has mapped it; until then a repaint
    // draws nothing, and the tables below keep the event loop from drawing it later.
    const QDeadlineTimer mapping(SplashMappingWait);
    while (!FrmInicial->windowHandle()->isExposed() && !mapping.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    FrmInicial->repaint();
    QCoreApplication::processEvents();

    application->initialize();
    application->setTitle(Product::title());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/talvix32.png")));
    // The desktop entry's name: without it Wayland shows no icon for the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.corvala.Talvix"));

    // The register the user chose, read before the first table opens.
    const Store store = Store::fromSettings();
    Store::setCurrent(store.isServer() ? tryServer(store) : store);
    bool created = false;
    if (store.isServer()) {
        created = createForms();
        Store::setCurrent(store);
    } else {
        // The restore lock is held until the windows have their tables open, so that no restore
        // starts in between.
        const QString dir = store.folder();
        const TableReplacement::Lock lock(dir, RestoreWait);
        prepareFolder(dir);
        const std::vector<std::shared_ptr<IdSnapshot>> readAhead = readTablesAhead(dir);
        created = createForms();
    }

    delete FrmInicial;
    FrmInicial = nullptr;
    return created;
}

int Startup::run()
{
    int status = EXIT_FAILURE;
#ifdef Q_OS_WIN
    // The first start beside the earlier program's tables offers to bring them in, once the
    // windows have their tables and the start-up lets go of them. Known before the start-up
    // makes the per-user folder.
    const bool offerImport =
        !QStandardPaths::isTestModeEnabled() &&
        ParadoxFolder::firstStart(DatabaseDirectory::fixedPath(), DatabaseDirectory::perUserPath())
            .offerImport;
#endif
    const bool started = Startup::start();
    if (started) {
#ifdef Q_OS_WIN
        if (offerImport)
            TFrmImportaParadox::offerImport(DatabaseDirectory::fixedPath(), FrmPrincipal);
#endif
        QWidget *mainForm = Application::instance()->mainForm();
        mainForm->show();
        if (qEnvironmentVariableIsSet("TALVIX_QUIT_WHEN_SHOWN"))
            QuitWhenShown::watch(mainForm);
        status = QApplication::exec();
    }
    Application::instance()->destroyForms();
    if (started)
        backupAtExit();
    return status;
}

void Startup::backupAtExit()
{
    QString error;
    if (!BackupFolder::saveAutomatic(Store::current(), &error))
        Application::instance()->showError(
            QStringLiteral("A cópia de segurança automática não foi feita. %1").arg(error));
}
