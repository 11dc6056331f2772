/*
 * Drives the main window after the real start-up, through its menu, tool bar, shortcuts and
 * pointer, and checks which window, message or hint each command brings. Data rows name the
 * expected effect in a word, which verifyDoes() turns into checks on the Outcome that run()
 * returns. run() works around the nested event loop of a modal window with a timer that inspects
 * the window and closes it. One start-up serves all tests, so the forms, the tables and the
 * application's printer carry over from row to row; init() and cleanup() restore the active,
 * visible main window and empty boxes.
 */
#include "BoxRecorder.h"
#include "InformationMessages.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "agenda/UnitAgenda.h"
#include "app/Startup.h"
#include "controls/DataEdit.h"
#include "controls/DataGrid.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "portfolio/UnitCarteira.h"
#include "reportengine/ReportPreview.h"
#include "shell/FileField.h"
#include "shell/PrinterSetupDialog.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitExporta.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitPrincipal.h"
#include "storage/TableCursor.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString greeting = QStringLiteral("Bem vindo ao Talvix Corvala 1.0");
// The tool bar's own hint, which also shows for buttons that have none, because a hint is looked
// up outwards through the enclosing controls.
const QString toolBarHint = QStringLiteral("Barra de Ferramentas.");
// A tool-bar button whose look is its own, drawn by it, not an image of ImageList1.
constexpr int OwnLook = -2;

} // namespace

// The main window, created by the real start-up, driven through its menu, tool bar and keys.
class TestPrincipal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void window();
    void menu_data();
    void menu();
    void toolBarLayout();
    void toolBar_data();
    void toolBar();
    void shortcuts_data();
    void shortcuts();
    void hintsReachStatusPanel();
    void hintChain_data();
    void hintChain();
    void noTooltips();
    void aboutWindow();
    void printerSetup_data();
    void printerSetup();
    void agendaOpensTheChosenCheck_data();
    void agendaOpensTheChosenCheck();
    void agendaExportTakesTheAgendasFilters();
    void listingPdfOnPaperOfSetup();
    void endingAsksAboutTypedRecord_data();
    void endingAsksAboutTypedRecord();

private:
    // What a command did: the modal window it showed (closed again by the test; a window the
    // command made for itself is gone by then, so only its class and printer are kept) and the
    // boxes.
    struct Outcome
    {
        // Stays null when no modal window became visible, which is what the rows that expect no
        // window check for.
        QWidget *modal = nullptr;
        QByteArray modalClass;
        // Filled in just for a PrinterSetupDialog, read while that dialog is still open.
        QPrinter *modalPrinter = nullptr;
        QStringList messages;
        // A copy: run() leaves the recorder's own list of errors as it is, so cleanup() still
        // fails a test whose caller ignores this field.
        QStringList errors;
    };
    // Runs a command that shows a modal window (closed by whileModal, else by the test) or, with
    // modalExpected false, none.
    Outcome run(const std::function<void()> &command,
                const std::function<void(QWidget *)> &whileModal = {}, bool modalExpected = true);
    // The word in does picks the checks: a form's name, a class name starting with TFrm,
    // "impressora", "ajuda", "visualiza", "fecha", "nada", or "mensagem:" followed by the expected
    // text.
    void verifyDoes(const QString &does, const std::function<void()> &command);
    void pointAt(QWidget *widget);

    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};

// Runs once, before all tests. The data directory and the box recorder exist before the start-up
// begins. A failed check here keeps Qt Test from running any of the tests, so they can rely on the
// forms being there.
void TestPrincipal::initTestCase()
{
    m_dir = std::make_unique<TestDataDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    // Closing the main window here only hides it; the test goes on with it.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(Startup::start());
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
}

void TestPrincipal::cleanupTestCase()
{
    // The forms are destroyed while the QApplication made by QTEST_MAIN still exists, since
    // widgets must not outlive it. The recorder and the data directory go later still, with the
    // test object.
    Application::instance()->destroyForms();
}

void TestPrincipal::init()
{
    // Qt Test calls init() before each data row, not just once per function, so boxes recorded for
    // one row, or during the start-up, are not counted for the next.
    m_boxes->messages.clear();
    m_boxes->errors.clear();
    FrmPrincipal->activateWindow();
    // The window's shortcuts work only once the application takes it as its active window.
    QTRY_COMPARE(QApplication::activeWindow(), FrmPrincipal);
}

// Brings the main window back after rows that closed or hid it, such as those with "fecha",
// hintChain() and the ones that end the program. Without this the next init() would wait in vain
// for an active window.
void TestPrincipal::cleanup()
{
    if (!FrmPrincipal->isVisible()) {
        FrmPrincipal->show();
        QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
    }
    // An error box nobody expected fails the row, even if the test itself did not look at the
    // errors. A test that provokes an error has to clear the list first, as
    // endingAsksAboutTypedRecord() does.
    QVERIFY(m_boxes->errors.isEmpty());
}

// The timer is started before the command, because a command that calls exec() does not return
// until its window is closed. The timer fires inside that nested loop, notes the window in the
// outcome, hands it to whileModal and closes it if it is still open; then the command returns and
// the boxes are collected.
TestPrincipal::Outcome TestPrincipal::run(const std::function<void()> &command,
                                          const std::function<void(QWidget *)> &whileModal,
                                          bool modalExpected)
{
    // A modal window runs a nested event loop; the closer finds it there and closes it.
    Outcome outcome;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog can be the active modal widget before it is on the screen. Returning without
        // stopping the timer means it is looked at again 5 ms later.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before whileModal runs, because that may open a further modal window with an
        // event loop of its own, as the agenda and the report preview do. A timer still running
        // would take the inner window for the command's, overwrite the outcome and close it too
        // early.
        closer.stop();
        outcome.modal = modal;
        outcome.modalClass = modal->metaObject()->className();
        // The printer is noted now, as the dialog may be gone once the command has returned.
        if (auto *printerSetup = qobject_cast<PrinterSetupDialog *>(modal))
            outcome.modalPrinter = printerSetup->printer();
        // A failed QVERIFY or QCOMPARE inside whileModal leaves just that function. Control comes
        // back here and the window is still closed, so a failing check does not leave the test
        // hanging in the nested loop.
        if (whileModal)
            whileModal(modal);
        // whileModal may have ended the window itself, with a button or a key. Closing is then
        // skipped, which keeps the result the window was ended with; aboutWindow() relies on this
        // for its Accepted.
        if (modal->isVisible())
            modal->close();
    });
    closer.start();
    // For a window opened with exec() this line blocks until the timer has closed it.
    command();
    // A window the command shows is there within the deadline (the caller checks which one);
    // errors reach their box once control is back in the event loop, which the queue's
    // processing gives them.
    if (modalExpected)
        static_cast<void>(QTest::qWaitFor([&] { return outcome.modal != nullptr; }, 5000));
    // The timer is still running here if no window came. It writes into this call's local outcome,
    // so it is stopped before the result is put together.
    closer.stop();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    outcome.messages = m_boxes->messages;
    outcome.errors = m_boxes->errors;
    // Messages are emptied so that a test can call run() several times and see just those of the
    // latest command. Errors are left in place for cleanup().
    m_boxes->messages.clear();
    return outcome;
}

// Runs a command and checks it did what the main window's table says.
void TestPrincipal::verifyDoes(const QString &does, const std::function<void()> &command)
{
    // For these words there is no window to wait for, and the wait of up to 5 seconds is skipped.
    // A modal window the command opens directly with exec() is still caught by the closer, and the
    // checks for a null modal below then fail.
    const bool showsNothing =
        does == "fecha" || does == "nada" || does.startsWith(QStringLiteral("mensagem:"));
    const Outcome outcome = run(command, {}, !showsNothing);
    QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));

    // Forms that live as long as the program are compared by address. Their names begin with Frm,
    // so they do not clash with the TFrm names below, which are compared by class.
    const QHash<QString, QWidget *> windows = {
        {"FrmBanco", FrmBanco},           {"FrmChEmitido", FrmChEmitido},
        {"FrmChRecebido", FrmChRecebido}, {"FrmInformacao", FrmInformacao},
        {"FrmAgenda", FrmAgenda},         {"FrmCarteira", FrmCarteira}};
    if (windows.contains(does)) {
        QCOMPARE(outcome.modal, windows.value(does));
        // The form still exists after it is closed, so it can be asked whether it is hidden.
        QVERIFY(!outcome.modal->isVisible());
        QVERIFY(outcome.messages.isEmpty());
    } else if (does == "impressora") {
        QCOMPARE(outcome.modal, FrmPrincipal->PrinterSetupDialog1);
        // The dialog has to work on the application's own printer; a choice made on another one
        // would not reach the reports.
        QCOMPARE(outcome.modalPrinter, Application::instance()->printer());
    } else if (does.startsWith("TFrm")) {
        // A window of the main menu's own, closed again without doing anything.
        QCOMPARE(outcome.modalClass, does.toLatin1());
        QCOMPARE(outcome.modal->parentWidget(), FrmPrincipal);
        QVERIFY(outcome.messages.isEmpty());
    } else if (does == "ajuda") {
        QCOMPARE(outcome.modal, FrmPrincipal->FrmAjuda);
        QCOMPARE(FrmPrincipal->FrmAjuda->currentPage(), QStringLiteral("indice.html"));
    } else if (does == "visualiza") {
        QCOMPARE(outcome.modalClass, QByteArray("ReportPreview"));
    } else if (does == "fecha") {
        QVERIFY(!outcome.modal);
        // Closing the main window hides it and the program goes on, as quitting on the last closed
        // window is switched off in initTestCase(). cleanup() shows it again.
        QVERIFY(!FrmPrincipal->isVisible());
    } else if (does.startsWith("mensagem:")) {
        QVERIFY(!outcome.modal);
        // "mensagem:" has 9 characters, so mid(9) is the expected text itself. Comparing with a
        // list of one element also demands that exactly one message was shown.
        QCOMPARE(outcome.messages, QStringList{does.mid(9)});
        // The lines of a message are separated by carriage returns: two of them give the three
        // parts expected here.
        QCOMPARE(outcome.messages.first().split('\r').size(), 3);
    } else {
        // A misspelt word in a data table ends up in this branch and fails here, instead of
        // passing unchecked.
        QCOMPARE(does, QStringLiteral("nada"));
        QVERIFY(!outcome.modal);
        QVERIFY(outcome.messages.isEmpty());
        QVERIFY(FrmPrincipal->isVisible());
    }
}

// Callers read the hint right after this call, without waiting, so the hint has to follow the
// pointer at once.
void TestPrincipal::pointAt(QWidget *widget)
{
    QTest::mouseMove(widget, widget->rect().center());
}

// Has to stay the first test declared, because Qt Test runs the slots in that order. Later tests
// open the printer setup and move the pointer, and either would spoil the first two checks below.
void TestPrincipal::window()
{
    // The printer setup is made when it is first asked for, not at start-up.
    QVERIFY(!FrmPrincipal->findChild<PrinterSetupDialog *>());
    // Nothing has changed the hint yet.
    QCOMPARE(FrmPrincipal->StatusPanel0->text(), greeting);
    QCOMPARE(FrmPrincipal->windowTitle(), QStringLiteral("Talvix Corvala 1.0"));
    QVERIFY(FrmPrincipal->isMaximized());
    // The window is maximized, so its size() is that of the screen; normalGeometry() holds the
    // size it returns to when restored.
    QCOMPARE(FrmPrincipal->normalGeometry().size(), QSize(610, 454));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(FrmPrincipal->StatusBar1->findChildren<QLabel *>().size(), 1);
    // The one panel spans the bar, up to the size grip.
    QVERIFY(FrmPrincipal->StatusPanel0->width() > FrmPrincipal->StatusBar1->width() - 30);
}

// The name of each row is the object name of the menu item, by which menu() finds it. The order of
// rows within one menu is part of what is tested, so a new item must be entered at its place in
// the menu, not at the end of the table.
void TestPrincipal::menu_data()
{
    // The object name of the menu holding the item, or MainMenu1 for the items of the menu bar
    // itself.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortcut");
    // The index of the item's image in ImageList1; a negative number means that it has no icon.
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("enabled");
    // "separador" and "submenu" are dealt with in menu(); any other word is passed on to
    // verifyDoes().
    QTest::addColumn<QString>("does");

    const auto item = [](const char *name, const char *parent, const QString &caption,
                         const QString &hint, const char *shortcut, int image, const char *does) {
        QTest::newRow(name) << parent << caption << hint << shortcut << image << true << does;
    };
    // A separator is expected to be disabled, without texts or image. It still has a name, so that
    // it takes part in the check of the order.
    const auto separator = [](const char *name, const char *parent) {
        QTest::newRow(name) << parent << QString() << QString() << QString() << -1 << false
                            << "separador";
    };
    // In menu order: each menu's items follow it.
    item("Manutencao1", "MainMenu1", "&Manutenção",
         "Manutenção de Banco Cheque Impressora e saida do sistema.", "", -1, "submenu");
    item("ManutencaoDeBancos1", "Manutencao1", "Manutenção de &Bancos",
         "Manutenção de Bancos Cadastro/Edição.", "", -1, "FrmBanco");
    item("ChequesEmitidos1", "Manutencao1", "Cheques &Emitidos",
         "Manutenção de Cheques Emitidos Cadastro/Edição.", "", -1, "FrmChEmitido");
    item("ChequesRecebidos1", "Manutencao1", "Cheques &Recebidos",
         "Manutenção de Cheques Recebidos Cadastro/Edição.", "", -1, "FrmChRecebido");
    separator("N1", "Manutencao1");
    item("ConfigurarImpressora1", "Manutencao1", "&Configurar Impressora",
         "Selecionar impressora que será usada para impressão", "Ctrl+P", 1, "impressora");
    separator("N3", "Manutencao1");
    item("Sair1", "Manutencao1", "&Sair", "Sair do programa e retornar ao windows.", "Ctrl+S", -1,
         "fecha");
    separator("N9", "Manutencao1");
    item("CarteiradeCheques1", "Manutencao1", "C&arteira de Cheques",
         "O que aconteceu com cada cheque: depositado, compensado, devolvido, repassado.", "", -1,
         "FrmCarteira");
    item("Relatorios1", "MainMenu1", "&Relatórios", "", "", -1, "submenu");
    item("Cheques1", "Relatorios1", "&Cheques", "", "", -1, "submenu");
    item("Emitidos1", "Cheques1", "Emitidos", "", "", -1, "visualiza");
    item("Recebidos1", "Cheques1", "Recebidos", "", "", -1, "visualiza");
    // Back in Relatorios1 after the rows of its submenu. The order is kept per menu, so the item
    // expected before Bancos1 is Cheques1, not Recebidos1.
    item("Bancos1", "Relatorios1", "Bancos", "", "", -1, "visualiza");
    item("AgendadeChequesBompara1", "Relatorios1", "A&genda de Cheques (Bom para)",
         "Cheques a depositar e a compensar por data de Bom para, com totais e saldo.", "", -1,
         "FrmAgenda");
    separator("N2", "Relatorios1");
    // qPrintable() points into a temporary that lasts until the end of this statement. By then
    // item() has copied the text into the row as a QString.
    item("ResumodaSeguranca1", "Relatorios1", "Resumo da &Segurança", "", "", -1,
         qPrintable("mensagem:" + resumoDaSeguranca));
    separator("N8", "Relatorios1");
    item("ExportarparaPlanilha1", "Relatorios1", "E&xportar para Planilha…",
         "Gravar uma tabela num arquivo CSV que a planilha abre.", "", -1, "TFrmExporta");
    item("RelacaodeChequesDevolvidos1", "Relatorios1", "Relação de Cheques &Devolvidos",
         "Cheques devolvidos pelo banco, com emitente, telefone, motivo e valor.", "", -1,
         "visualiza");
    item("Seguranca1", "MainMenu1", "&Segurança", "", "", -1, "submenu");
    item("Usuario1", "Seguranca1", "Usuário", "", "", -1, "submenu");
    item("UsuarioSenha1", "Usuario1", "Usuário/Senha", "", "", -1, "nada");
    item("Acesso1", "Usuario1", "Acesso", "", "", -1, "nada");
    separator("N5", "Seguranca1");
    item("Empresa1", "Seguranca1", "Empresa", "", "", -1, "TFrmEmpresa");
    separator("N7", "Seguranca1");
    item("CopiadeSeguranca1", "Seguranca1", "Cópia de &Segurança…",
         "Gravar uma cópia de segurança das tabelas, num pen drive por exemplo.", "", -1,
         "TFrmCopiaSeguranca");
    item("RestaurarCopia1", "Seguranca1", "&Restaurar Cópia…",
         "Trocar as tabelas pelas de uma cópia de segurança.", "", -1, "TFrmRestauraCopia");
    item("ImportarTabelasParadox1", "Seguranca1", "&Importar Tabelas Paradox…",
         "Trazer para o Talvix as tabelas Paradox do programa anterior.", "", -1,
         "TFrmImportaParadox");
    separator("N10", "Seguranca1");
    item("LocaldosDados1", "Seguranca1", "&Local dos Dados…",
         "Escolher onde ficam as tabelas: neste computador ou num servidor PostgreSQL.", "", -1,
         "TFrmLocalDados");
    item("Informacoes1", "MainMenu1", "&Informações", "", "", -1, "submenu");
    item("Ajuda1", "Informacoes1", "Ajuda", "", "", 2, "ajuda");
    separator("N4", "Informacoes1");
    item("SobreoPrograma1", "Informacoes1", "&Sobre o Programa", "", "", -1, "FrmInformacao");
    item("SobreoProgramador1", "Informacoes1", "Sobre o &Programador", "", "", -1, "nada");
    separator("N6", "Informacoes1");
    item("AtualizacaoViaWeb1", "Informacoes1", "Atualização via Web", "", "", 3,
         qPrintable("mensagem:" + atualizacaoViaWeb));
}

// Checks the place, the texts, the shortcut and the icon of one item before triggering it, so that
// a row with a wrong entry fails before any window opens.
void TestPrincipal::menu()
{
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, shortcut);
    QFETCH(int, image);
    QFETCH(bool, enabled);
    QFETCH(QString, does);
    const QString name = QTest::currentDataTag();

    QAction *action = FrmPrincipal->findChild<QAction *>(name);
    QVERIFY(action);
    QWidget *container = FrmPrincipal->findChild<QWidget *>(parent);
    // The items of the menu bar have the bar itself as their container, the others a QMenu. A name
    // that is not found gives null and fails here, before it is used.
    QVERIFY(container == FrmPrincipal->MainMenu1 || qobject_cast<QMenu *>(container));
    QVERIFY(container->actions().contains(action));
    // Every menu lists its items in the table's order: the previous row in the same menu
    // comes right before this one.
    static QHash<QString, QString> lastInMenu;
    const QList<QAction *> siblings = container->actions();
    const int index = siblings.indexOf(action);
    // The first item of a menu expects an empty name, which is also what value() gives for a menu
    // not seen yet. ChequesEmitidos1, for instance, must follow ManutencaoDeBancos1. As the map
    // fills up row by row, a later item of a menu passes only when the rows before it have run as
    // well.
    QCOMPARE(index == 0 ? QString() : siblings[index - 1]->objectName(), lastInMenu.value(parent));
    lastInMenu[parent] = name;

    QCOMPARE(action->text(), caption);
    QCOMPARE(action->property("hint").toString(), hint);
    // An empty text gives an empty key sequence, so rows without a shortcut check that the item
    // has none.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isEnabled(), enabled);
    // Copies of a QIcon share their cache key, so equal keys show that the item has the very icon
    // of the list and not one that merely looks the same.
    if (image < 0)
        QVERIFY(action->icon().isNull());
    else
        QCOMPARE(action->icon().cacheKey(), FrmPrincipal->ImageList1.at(image).cacheKey());

    if (does == "separador") {
        QVERIFY(action->isSeparator());
    } else if (does == "submenu") {
        QVERIFY(action->menu());
        // The menu and the action that opens it bear the same object name, which lets the rows
        // below use it as their parent.
        QCOMPARE(action->menu()->objectName(), name);
        // Each menu is written in the menu bar's font.
        QCOMPARE(QFontInfo(action->menu()->font()).family(),
                 QFontInfo(FrmPrincipal->MainMenu1->font()).family());
        QCOMPARE(action->menu()->font().pointSize(), 8);
    } else {
        QVERIFY(!action->isSeparator() && !action->menu());
        // The item is triggered directly, without opening its menu; hintsReachStatusPanel() covers
        // moving through the menus.
        verifyDoes(does, [action] { action->trigger(); });
    }
}

void TestPrincipal::toolBarLayout()
{
    QToolBar *bar = FrmPrincipal->ToolBar1;
    QCOMPARE(bar->height(), 43);
    QCOMPARE(bar->property("hint").toString(), toolBarHint);
    QCOMPARE(FrmPrincipal->toolBarArea(bar), Qt::TopToolBarArea);
    // The order is read from the bar's actions, as separators and buttons are placed on it. It
    // does not follow the numbers in the names: ToolButton7 stands between ToolButton4 and
    // ToolButton5.
    QStringList order;
    for (QAction *action : bar->actions())
        order << bar->widgetForAction(action)->objectName();
    QCOMPARE(order, QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4",
                                 "ToolButton7", "ToolButton5", "ToolButton8", "ToolButton9",
                                 "ToolButton11", "ToolButton6", "ToolButton10"}));
    for (QFrame *separator : {FrmPrincipal->ToolButton4, FrmPrincipal->ToolButton5})
        QCOMPARE(separator->width(), 8);
    // The image list keeps its four images, none for the first three buttons.
    QCOMPARE(FrmPrincipal->ImageList1.size(), 4);
    // Buttons sit side by side.
    QCOMPARE(FrmPrincipal->ToolButton2->x(), FrmPrincipal->ToolButton1->geometry().right() + 1);
    // right() of a QRect is the last pixel inside it, hence the + 1: a button 35 wide at x = 0
    // ends at 34 and its neighbour begins at 35.
    QCOMPARE(FrmPrincipal->ToolButton7->x(), FrmPrincipal->ToolButton4->geometry().right() + 1);
}

// The names of the rows are the object names of the buttons. ToolButton4 and ToolButton5 have no
// row, as they are separators, which toolBarLayout() checks.
void TestPrincipal::toolBar_data()
{
    // The index of the button's image in ImageList1; -1 none.
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("does");
    // What a screen reader names the button; the buttons that do nothing stay unnamed.
    QTest::addColumn<QString>("spoken");

    QTest::newRow("ToolButton1") << OwnLook << "FrmBanco"
                                 << "Manutenção de Bancos";
    QTest::newRow("ToolButton2") << OwnLook << "FrmChEmitido"
                                 << "Cheques Emitidos";
    QTest::newRow("ToolButton3") << OwnLook << "FrmChRecebido"
                                 << "Cheques Recebidos";
    QTest::newRow("ToolButton7") << 1 << "impressora"
                                 << "Configurar Impressora";
    QTest::newRow("ToolButton8") << -1 << "nada"
                                 << "";
    QTest::newRow("ToolButton9") << -1 << "nada"
                                 << "";
    QTest::newRow("ToolButton11") << -1 << "nada"
                                  << "";
    QTest::newRow("ToolButton6") << 2 << "ajuda"
                                 << "Ajuda";
    // Bears the same image as the menu item AtualizacaoViaWeb1, yet a click on it is expected to
    // show no message.
    QTest::newRow("ToolButton10") << 3 << "nada"
                                  << "";
}

void TestPrincipal::toolBar()
{
    QFETCH(int, image);
    QFETCH(QString, does);
    QFETCH(QString, spoken);

    auto *button = FrmPrincipal->ToolBar1->findChild<QToolButton *>(QTest::currentDataTag());
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(35, 35));
    QVERIFY(button->autoRaise());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // OwnLook is -2 and so also below zero; it has to be tested before the branch for buttons
    // without an image.
    if (image == OwnLook) {
        // Drawn by the button: none of ImageList1's images, and unlike the other two buttons'.
        QVERIFY(!button->icon().isNull());
        // The drawn pixels are compared here, not the cache keys: two icons made separately have
        // different keys even when they look the same.
        const QImage look = button->icon().pixmap(16, 16).toImage();
        for (const QIcon &listed : FrmPrincipal->ImageList1)
            QVERIFY(look != listed.pixmap(16, 16).toImage());
        for (QToolButton *other :
             {FrmPrincipal->ToolButton1, FrmPrincipal->ToolButton2, FrmPrincipal->ToolButton3}) {
            if (other != button)
                QVERIFY(look != other->icon().pixmap(16, 16).toImage());
        }
    } else if (image < 0)
        QVERIFY(button->icon().isNull());
    else
        QCOMPARE(button->icon().cacheKey(), FrmPrincipal->ImageList1.at(image).cacheKey());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    // The button shows just its icon, so this name is all that a screen reader can say about it.
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
    // A real click is sent to the button, so its connection to the command is tested along with
    // the command.
    verifyDoes(does, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// The same keys are sent to the window, to a tool-bar button and to the status bar, as a shortcut
// has to work whichever part of the window receives them.
void TestPrincipal::shortcuts_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("does");

    QTest::newRow("Ctrl+P na janela") << "TFrmPrincipal" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+P na barra") << "ToolButton2" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+P no status") << "StatusBar1" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+S na janela") << "TFrmPrincipal" << QKeySequence("Ctrl+S") << "fecha";
    QTest::newRow("Ctrl+S na barra") << "ToolButton10" << QKeySequence("Ctrl+S") << "fecha";
}

void TestPrincipal::shortcuts()
{
    QFETCH(QString, target);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, does);

    // findChild() searches the children and does not return the object it is called on, so the
    // window itself is picked by hand.
    QWidget *widget = target == FrmPrincipal->objectName()
                          ? FrmPrincipal
                          : FrmPrincipal->findChild<QWidget *>(target);
    QVERIFY(widget);
    verifyDoes(does, [widget, keys] { QTest::keySequence(widget, keys); });
}

void TestPrincipal::hintsReachStatusPanel()
{
    // Counts the changes of the hint, which tells "shown again" from "unchanged": the text of the
    // panel would be the same in both cases.
    QSignalSpy changes(Application::instance(), &Application::hintChanged);
    const auto panel = [] { return FrmPrincipal->StatusPanel0->text(); };

    // Image-less buttons have no hint of their own: the tool bar's shows.
    pointAt(FrmPrincipal->ToolButton1);
    QCOMPARE(panel(), toolBarHint);
    // The same hint again is no change.
    const int before = changes.size();
    pointAt(FrmPrincipal->ToolButton2);
    QCOMPARE(changes.size(), before);
    // The linked button has its menu item's hint.
    pointAt(FrmPrincipal->ToolButton7);
    // The same text as the hint of ConfigurarImpressora1 in the menu table, so a change of one has
    // to be made in both places.
    QCOMPARE(panel(), QStringLiteral("Selecionar impressora que será usada para impressão"));
    pointAt(FrmPrincipal->ToolButton8);
    QCOMPARE(panel(), toolBarHint);
    // Nothing in the client area has a hint.
    pointAt(FrmPrincipal->centralWidget());
    // A place without a hint empties the panel; neither the previous hint nor the greeting of the
    // start comes back.
    QCOMPARE(panel(), QString());

    // Highlighting a menu bar item, then items of its menu.
    QMenuBar *bar = FrmPrincipal->MainMenu1;
    QTest::mouseMove(bar, bar->actionGeometry(FrmPrincipal->Manutencao1->menuAction()).center());
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(FrmPrincipal->Manutencao1->menuAction()).center());
    QMenu *manutencao = FrmPrincipal->Manutencao1;
    QTRY_VERIFY(manutencao->isVisible());
    QCOMPARE(panel(), QStringLiteral("Manutenção de Banco Cheque Impressora e saida do sistema."));
    QTest::mouseMove(manutencao,
                     manutencao->actionGeometry(FrmPrincipal->ManutencaoDeBancos1).center());
    QCOMPARE(panel(), QStringLiteral("Manutenção de Bancos Cadastro/Edição."));
    // Keys move the highlight too.
    QTest::keyClick(manutencao, Qt::Key_Down);
    QCOMPARE(manutencao->activeAction(), FrmPrincipal->ChequesEmitidos1);
    QCOMPARE(panel(), QStringLiteral("Manutenção de Cheques Emitidos Cadastro/Edição."));

    // On to the next menu, which has no hint, and into it to "Emitidos", which has none either.
    QTest::keyClick(manutencao, Qt::Key_Right);
    QMenu *relatorios = FrmPrincipal->Relatorios1;
    QTRY_VERIFY(relatorios->isVisible());
    QCOMPARE(panel(), QString());
    QTest::mouseMove(relatorios,
                     relatorios->actionGeometry(FrmPrincipal->Cheques1->menuAction()).center());
    // A submenu opens a moment after the pointer has come to rest on its item, so its visibility
    // is waited for and not checked at once.
    QMenu *cheques = FrmPrincipal->Cheques1;
    QTRY_VERIFY(cheques->isVisible());
    QTest::mouseMove(cheques, cheques->actionGeometry(FrmPrincipal->Emitidos1).center());
    QCOMPARE(cheques->activeAction(), FrmPrincipal->Emitidos1);
    QCOMPARE(panel(), QString());
    // Once the menus close, the hint is again that of what lies under the pointer.
    pointAt(FrmPrincipal->ToolButton3);
    // ToolButton3 lies on the tool bar, whose hint would show if the menus were closed. While they
    // are open the highlighted item decides, and Emitidos1 has no hint.
    QCOMPARE(panel(), QString());
    // Relatorios1 and its submenu Cheques1 are open one above the other; each round closes the
    // topmost popup until none is left.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The pointer has not moved since it was put on ToolButton3, so closing the menus alone has to
    // bring this hint back.
    QCOMPARE(panel(), toolBarHint);
}

void TestPrincipal::hintChain_data()
{
    QTest::addColumn<QString>("windowHint");
    QTest::addColumn<QString>("parentHint");
    QTest::addColumn<QString>("controlHint");
    QTest::addColumn<QString>("shown");

    QTest::newRow("do próprio controle") << "Janela"
                                         << "Pai"
                                         << "Controle"
                                         << "Controle";
    QTest::newRow("do pai") << "Janela"
                            << "Pai"
                            << ""
                            << "Pai";
    QTest::newRow("da janela") << "Janela"
                               << ""
                               << ""
                               << "Janela";
    QTest::newRow("nenhuma") << ""
                             << ""
                             << ""
                             << "";
    // Of a hint with a bar, the part after the bar is shown: "Curta|Longa" gives "Longa".
    QTest::newRow("parte após a barra") << ""
                                        << ""
                                        << "Curta|Longa"
                                        << "Longa";
    QTest::newRow("barra no pai") << ""
                                  << "Curta|Longa do pai"
                                  << ""
                                  << "Longa do pai";
    // "Curta|" counts as a hint although its long part is empty. The search stops at the control
    // and shows nothing, instead of going on to "Pai".
    QTest::newRow("parte longa vazia") << ""
                                       << "Pai"
                                       << "Curta|"
                                       << "";
}

// The hint of the control under the pointer, else of its nearest enclosing control with one.
void TestPrincipal::hintChain()
{
    QFETCH(QString, windowHint);
    QFETCH(QString, parentHint);
    QFETCH(QString, controlHint);
    QFETCH(QString, shown);

    // The main window covers the screen; out of the way here, shown again by cleanup().
    FrmPrincipal->hide();
    // Three nested widgets, each with a hint of its own. The control is 50 wide, and its centre at
    // (24, 24) is (44, 44) in the window, as each of the two levels adds 10, so the pointer is
    // over all three at once.
    QWidget window;
    window.setProperty("hint", windowHint);
    window.setGeometry(0, 0, 150, 150);
    auto *parent = new QFrame(&window);
    parent->setProperty("hint", parentHint);
    parent->setGeometry(10, 10, 100, 100);
    auto *control = new QLabel(QStringLiteral("x"), parent);
    control->setProperty("hint", controlHint);
    control->setGeometry(10, 10, 50, 50);
    // A window of its own, without hints, owned by the first.
    QDialog owned(&window);
    // Starts at x = 300, clear of the first window, which ends at 150, so the pointer is over just
    // one of them.
    owned.setGeometry(300, 0, 100, 100);
    auto *ownedControl = new QLabel(QStringLiteral("y"), &owned);
    ownedControl->setGeometry(10, 10, 50, 50);
    window.show();
    owned.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owned));

    pointAt(control);
    QCOMPARE(Application::instance()->hint(), shown);
    // The chain stops at the window.
    pointAt(ownedControl);
    // The dialog is a child of the first window. In the rows where that window's hint is "Janela",
    // a search that went on from the dialog to its parent would show it here.
    QCOMPARE(Application::instance()->hint(), QString());
}

void TestPrincipal::noTooltips()
{
    QToolButton *button = FrmPrincipal->ToolButton7;
    QVERIFY(!button->toolTip().isEmpty()); // Qt derives one from the linked item's caption
    // The tooltip is asked for with the event that Qt sends after the pointer has rested for a
    // while, which avoids waiting for that delay. The short wait below gives a tooltip the time to
    // appear.
    QHelpEvent help(QEvent::ToolTip, button->rect().center(),
                    button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &help);
    QTest::qWait(20);
    QVERIFY(!QToolTip::isVisible());
}

void TestPrincipal::aboutWindow()
{
    TFrmInformacao *about = FrmInformacao;
    QCOMPARE(about->windowTitle(), QStringLiteral("Talvix Corvala 1.0 "));
    QCOMPARE(about->size(), QSize(306, 170));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    // The title bar offers no button or menu for closing, which leaves BitBtn1 as the way out that
    // the end of this test uses.
    QVERIFY(!(about->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(about->Label1->text(), QStringLiteral("Talvix"));
    QCOMPARE(about->Label1->font().pixelSize(), 19);
    QVERIFY(about->Label1->wordWrap());
    QCOMPARE(about->Label2->text(), QStringLiteral("Versão 1.0 (Build 1.33)"));
    QCOMPARE(about->Label6->text(), QStringLiteral("Windows 98 4.10 (Build 1998)"));
    QCOMPARE(about->Label7->text(), QStringLiteral("Memória Livre: 32.125 KB"));
    const QColor maroon(0x80, 0x00, 0x00);
    for (QLabel *label : {about->Label1, about->Label6, about->Label7})
        QCOMPARE(label->palette().color(label->foregroundRole()), maroon);
    QVERIFY(about->Label2->palette().color(about->Label2->foregroundRole()) != maroon);
    QVERIFY(!about->Image1->pixmap().isNull());
    QCOMPARE(about->BitBtn1->text(), QStringLiteral("&Fechar"));
    QVERIFY(!(about->BitBtn1->focusPolicy() & Qt::TabFocus));

    // Shown modally from the menu: Escape leaves it open, "&Fechar" closes it with OK.
    int result = -1;
    bool openAfterEscape = false;
    const Outcome outcome =
        run([&] { FrmPrincipal->SobreoPrograma1->trigger(); },
            [&](QWidget *modal) {
                QVERIFY(!FrmPrincipal->isEnabled() || QApplication::activeModalWidget() == modal);
                QTest::keyClick(modal, Qt::Key_Escape);
                openAfterEscape = modal->isVisible();
                // Closes the window before run() gets to it. Were it still open, run() would close
                // it and the result would not be Accepted.
                QTest::mouseClick(about->BitBtn1, Qt::LeftButton);
            });
    // The form outlives its closing, so its result can be read after the command has returned.
    result = about->result();
    QCOMPARE(outcome.modal, about);
    QVERIFY(openAfterEscape);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!about->isVisible());
}

void TestPrincipal::printerSetup_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QPageSize::PageSizeId>("kept");

    QTest::newRow("OK") << QStringLiteral("A5") << true << QPageSize::A5;
    QTest::newRow("Cancelar") << QStringLiteral("A5") << false << QPageSize::Legal;
}

// The setup offers the printers, a PDF file (the only choice on a machine without printers) and
// the paper, nothing else; OK makes the choice the current printer's, Cancel keeps the old one.
void TestPrincipal::printerSetup()
{
    QFETCH(QString, paper);
    QFETCH(bool, confirmed);
    QFETCH(QPageSize::PageSizeId, kept);

    QPrinter *printer = Application::instance()->printer();
    // A starting paper other than the A5 chosen below lets the two rows differ: OK must leave A5
    // on the printer, Cancel must leave Legal.
    printer->setPageSize(QPageSize(QPageSize::Legal));
    QStringList printers;
    QString paperShown;
    const Outcome outcome =
        run([] { FrmPrincipal->ConfigurarImpressora1->trigger(); },
            [&](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), "Configurar Impressora");
                QCOMPARE(modal->findChildren<QSpinBox *>().size(), 0);
                QCOMPARE(modal->findChildren<QCheckBox *>().size(), 0);
                QCOMPARE(modal->findChildren<QRadioButton *>().size(), 0);
                // The boxes are told apart by their order among the dialog's children: printers
                // first, paper second. listingPdfOnPaperOfSetup() counts on the same order.
                const QList<QComboBox *> boxes = modal->findChildren<QComboBox *>();
                QCOMPARE(boxes.size(), 2);
                for (int i = 0; i < boxes[0]->count(); ++i)
                    printers << boxes[0]->itemText(i);
                // Read before the choice is changed, to see that the dialog opens with the paper
                // the printer has at that moment.
                paperShown = boxes[1]->currentText();
                boxes[1]->setCurrentIndex(boxes[1]->findText(paper));
                QTest::keyClick(modal, confirmed ? Qt::Key_Return : Qt::Key_Escape);
            });
    QCOMPARE(outcome.modalClass, QByteArray("PrinterSetupDialog"));
    QVERIFY(printers.contains(QStringLiteral("Arquivo PDF")));
    QCOMPARE(paperShown, QPageSize(QPageSize::Legal).name());
    QCOMPARE(printer->pageLayout().pageSize().id(), kept);
    QVERIFY(!outcome.modal->isVisible());
}

void TestPrincipal::agendaOpensTheChosenCheck_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("window");
    QTest::newRow("recebido") << "TblChRecebido.DB"
                              << "TFrmChRecebido";
    QTest::newRow("emitido") << "TblChEmitido.db"
                             << "TFrmChEmitido";
}

// A double-click on a check in the agenda shows that check's maintenance window on it, over the
// agenda, and the agenda is still there when that window closes.
void TestPrincipal::agendaOpensTheChosenCheck()
{
    QFETCH(QString, table);
    QFETCH(QString, window);
    // Each table gets the wanted check and a second one, 880, with the same date. A window that
    // opened on the first record instead of the chosen one would show 880.
    const QString code = table.startsWith("TblChRecebido") ? "881" : "882";
    TableContents::fill(table, {{{"Codigo", 880}, {"BomPara", QDate::currentDate()}},
                                {{"Codigo", code}, {"BomPara", QDate::currentDate()}}});
    QByteArray openedOver;
    QString shownCode;
    // A second closer is needed for the maintenance window, as run() has stopped its own by the
    // time it hands over the agenda.
    QTimer innerCloser;
    innerCloser.setInterval(5);
    connect(&innerCloser, &QTimer::timeout, this, [&] {
        // While the agenda is still the active modal window the cast gives null, and the timer
        // simply tries again.
        auto *modal = qobject_cast<MaintenanceFrame *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        innerCloser.stop();
        openedOver = modal->metaObject()->className();
        shownCode = modal->Table1->value("Codigo").toString();
        modal->close();
    });
    const Outcome outcome =
        run([this] { FrmPrincipal->AgendadeChequesBompara1->trigger(); },
            [&](QWidget *modal) {
                QCOMPARE(modal, FrmAgenda);
                QTableView *grid = FrmAgenda->AgendaGrid;
                // Looks for the whole code in column 1 over all rows; the -1 sets no limit to the
                // hits, so a check listed twice would fail the next line.
                const QModelIndexList found = grid->model()->match(
                    grid->model()->index(0, 1), Qt::DisplayRole, code, -1, Qt::MatchExactly);
                QCOMPARE(found.size(), 1);
                // Started before the double-click, because mouseDClick() does not return until the
                // maintenance window it opens has been closed.
                innerCloser.start();
                const QPoint cell = grid->visualRect(found.first()).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                // Reached once the maintenance window is closed and before run() closes the
                // agenda, so it shows that the agenda survived the visit.
                QVERIFY(FrmAgenda->isVisible());
            });
    QCOMPARE(outcome.modal, FrmAgenda);
    QCOMPARE(QString(openedOver), window);
    QCOMPARE(shownCode, code);
}

// The agenda exported from the main window holds the checks of the period and filters the agenda
// lists.
void TestPrincipal::agendaExportTakesTheAgendasFilters()
{
    const QDate today = QDate::currentDate();
    // The two checks have the same date and differ in their payee, so the payee filter decides
    // which of them is exported.
    TableContents::fill("TblChRecebido.DB",
                        {{{"Codigo", 71}, {"Nominal", "Ana"}, {"BomPara", today}},
                         {{"Codigo", 72}, {"Nominal", "Bia"}, {"BomPara", today}}});
    // Gives back a function for run() to call once the agenda is open. The payee is captured by
    // value, as the parameter is gone by then.
    const auto typePayee = [](const QString &payee) {
        return [payee](QWidget *) {
            // The agenda form lives on between openings and its filter keeps the text, so the old
            // text has to go before the new one is typed.
            FrmAgenda->PayeeFilter->clear();
            QTest::keyClicks(FrmAgenda->PayeeFilter, payee);
        };
    };
    // The agenda is closed again by run(), so the export has to take the filter from the closed
    // window. The filter is typed in lower case and must still find "Bia".
    run([] { FrmPrincipal->AgendadeChequesBompara1->trigger(); }, typePayee("bia"));
    const QString file = m_dir->home() + "/agenda bia.csv";
    const Outcome outcome = run([] { FrmPrincipal->ExportarparaPlanilha1->trigger(); },
                                [&file](QWidget *modal) {
                                    auto *window = qobject_cast<TFrmExporta *>(modal);
                                    QVERIFY(window);
                                    window->ComboBox1->setCurrentText("Agenda de Cheques");
                                    window->FileField1->setFileName(file);
                                    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
                                });
    // Empties the filter so that later openings of the agenda list every payee. It comes before
    // the checks, as a failed one would leave the function and the filter with it.
    run([] { FrmPrincipal->AgendadeChequesBompara1->trigger(); }, typePayee(QString()));
    QCOMPARE(outcome.modalClass, QByteArray("TFrmExporta"));
    QVERIFY2(outcome.messages.value(0).contains(": 1 registro."),
             qPrintable(outcome.messages.join('\n')));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    // The separators around the codes keep 72 or 71 from being found inside a longer number.
    QVERIFY2(text.contains(";72;;Bia;") && !text.contains(";71;"), qPrintable(text));
}

// After A4 is chosen in the printer setup, a listing saved as PDF from its preview is on A4.
void TestPrincipal::listingPdfOnPaperOfSetup()
{
    QPrinter *printer = Application::instance()->printer();
    // Starts from Letter, so that A4 at the end can come just from the choice made in the setup.
    printer->setPageSize(QPageSize(QPageSize::Letter));
    run([] { FrmPrincipal->ConfigurarImpressora1->trigger(); },
        [](QWidget *modal) {
            // value(1) gives null if there are fewer than two boxes, where an index would fail an
            // assertion inside Qt.
            QComboBox *papers = modal->findChildren<QComboBox *>().value(1);
            QVERIFY(papers);
            papers->setCurrentIndex(papers->findText(QPageSize(QPageSize::A4).name()));
            QTest::keyClick(modal, Qt::Key_Return);
        });
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);

    TableContents::fill("TblBanco.DB", "Nome", {"Banco do Papel"});
    QTemporaryDir out;
    const QString pdf = out.filePath("bancos.pdf");
    // Saving opens a file dialog on top of the preview, a modal loop inside another. This timer
    // fills in the dialog while run()'s own closer is already stopped.
    QTimer fileChooser;
    fileChooser.setInterval(5);
    connect(&fileChooser, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        fileChooser.stop();
        // "fileNameEdit" is the name Qt gives the file name field in its own file dialog, so this
        // depends on that dialog being used and not the platform's native one.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(pdf);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
        // virtual, the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    const Outcome outcome =
        run([] { FrmPrincipal->Bancos1->trigger(); },
            [&](QWidget *modal) {
                auto *preview = qobject_cast<ReportPreview *>(modal);
                QVERIFY(preview);
                // The listing is laid out while the preview is already open, so the test waits up
                // to 20 seconds for the count before saving.
                QVERIFY(QTest::qWaitFor([preview] { return preview->isCounted(); }, 20000));
                fileChooser.start();
                preview->findChild<QAction *>("pdf")->trigger();
            });
    QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    // Also false when the program could not be started, in which case the test is skipped and not
    // failed.
    if (!pdfinfo.waitForFinished())
        QSKIP("pdfinfo is not installed");
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // pdfinfo names the paper sizes it knows after the measurements in points, so this text stands
    // for the real page of the saved file, not for the printer's setting.
    QVERIFY2(info.contains("pts (A4)"), qPrintable(info));
}

void TestPrincipal::endingAsksAboutTypedRecord_data()
{
    QTest::addColumn<QString>("way");
    // The window typed into (nothing is typed when empty), its box and the text.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");

    // Three ways of ending the program, each with the three answers and once with nothing typed,
    // make 12 rows; the grid and the refused date below add 4 more.
    for (const QString way : {"Sair", "Ctrl+S", "fechar"}) {
        int n = 0;
        for (const QString answer : {"Gravar", "Descartar", "Cancelar"}) {
            // Each row types a different name, such as "Banco Ctrl+S 2" for Ctrl+S and Descartar.
            // The rows share one table, so a name written by an earlier row must not be taken for
            // this one's.
            QTest::addRow("%s, %s", qPrintable(way), qPrintable(answer))
                << way << "FrmBanco"
                << "DBEdit2" << QString("Banco %1 %2").arg(way).arg(++n) << answer
                << (answer != "Cancelar");
        }
        // The empty window name makes the test skip the typing and expect the program to end
        // without a question.
        QTest::addRow("%s, nada digitado", qPrintable(way)) << way << ""
                                                            << ""
                                                            << ""
                                                            << "" << true;
    }
    // Text left open in a grid cell of the new record counts as typed.
    for (const QString answer : {"Gravar", "Descartar", "Cancelar"}) {
        QTest::addRow("Sair, célula da grade, %s", qPrintable(answer))
            << "Sair"
            << "FrmBanco"
            << "DBGrid1" << QString("Banco na grade %1").arg(answer) << answer
            << (answer != "Cancelar");
    }
    // A date that is none is refused by the post: the program keeps running with it.
    QTest::newRow("Sair, Gravar recusado") << "Sair"
                                           << "FrmChEmitido"
                                           << "DBEdit4"
                                           << "99/99/9999"
                                           << "Gravar" << false;
}

// Text typed into a new record and not yet written, in a window closed since, is asked about once
// when the program ends by any of its ways; nothing is asked when nothing is pending.
void TestPrincipal::endingAsksAboutTypedRecord()
{
    QFETCH(QString, way);
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, ends);

    const QHash<QString, MaintenanceFrame *> windows = {{"FrmBanco", FrmBanco},
                                                        {"FrmChEmitido", FrmChEmitido}};
    // Null for the rows that type nothing; the rest of the test uses this to tell the two kinds
    // apart.
    MaintenanceFrame *typedInto = windows.value(window);
    if (typedInto) {
        run([typedInto] { typedInto->exec(); },
            [&](QWidget *modal) {
                // Begins the new record; that the table is in its insert state is checked once the
                // window has been closed.
                QTest::mouseClick(modal->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
                // The name in box belongs either to a grid or to an edit field. Searching for a
                // DataGrid gives null for a field, which selects the other branch.
                if (auto *grid = modal->findChild<DataGrid *>(box)) {
                    // A widget on a hidden page cannot take the focus, so the first page is
                    // brought to the front before the grid gets it.
                    modal->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(0);
                    grid->setFocus();
                    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
                    // F2 opens the cell's editor, which then has the focus and receives the text.
                    // No key ends the editing, so the text is still in the editor when the window
                    // closes.
                    QTest::keyClick(grid, Qt::Key_F2);
                    QTest::keyClicks(QApplication::focusWidget(), typed);
                    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
                } else {
                    auto *edit = modal->findChild<DataEdit *>(box);
                    QVERIFY(edit);
                    edit->setFocus();
                    QTest::keyClicks(edit, typed);
                }
                modal->close();
            });
        // Closing the window must neither write the record nor drop it; otherwise nothing would be
        // pending when the program ends.
        QCOMPARE(typedInto->Table1->state(), TableCursor::Insert);
        FrmPrincipal->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), FrmPrincipal);
    }
    // The next case starts with nothing pending, whatever this one found.
    const auto abandon = qScopeGuard([typedInto] {
        if (typedInto)
            typedInto->Table1->cancel();
    });
    QStringList questions;
    QStringList choices;
    Application::instance()->setChoiceHandler([&](const QString &text, const QStringList &offered) {
        questions << text;
        choices = offered;
        // Answers with the place of the wanted caption among those offered: Descartar is 1 in the
        // list Gravar, Descartar, Cancelar.
        return int(offered.indexOf(answer));
    });
    // The menu item, its shortcut, and closing the native window, which is the way a click on the
    // title bar's button takes.
    if (way == "Sair")
        FrmPrincipal->Sair1->trigger();
    else if (way == "Ctrl+S")
        QTest::keySequence(FrmPrincipal, QKeySequence("Ctrl+S"));
    else
        FrmPrincipal->windowHandle()->close();
    // The handler refers to this function's local lists, so it is removed before any check below
    // can leave the function.
    Application::instance()->setChoiceHandler(nullptr);
    QCoreApplication::processEvents();

    QCOMPARE(!FrmPrincipal->isVisible(), ends);
    if (!typedInto) {
        QVERIFY(questions.isEmpty());
        return;
    }
    // One question in all: a second one for the same record, or none, fails here.
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains(typedInto->windowTitle()), qPrintable(questions.first()));
    QCOMPARE(choices, QStringList({"Gravar", "Descartar", "Cancelar"}));
    if (window == "FrmBanco") {
        // The stored names are split at the commas and compared whole, so a name that merely
        // contains the typed one does not count.
        const bool written =
            TableContents::stored("TblBanco.DB", "Nome").split(',').contains(typed);
        QCOMPARE(written, answer == "Gravar");
        // Gravar and Descartar both leave the table browsing; what tells them apart is the check
        // above. After Cancelar the record is still being inserted, and the text typed into the
        // grid cell must show in DBEdit2 as well.
        QCOMPARE(typedInto->Table1->state(),
                 answer == "Cancelar" ? TableCursor::Insert : TableCursor::Browse);
        // Cancelar keeps the typed text where it was typed.
        if (answer == "Cancelar")
            QCOMPARE(typedInto->findChild<DataEdit *>("DBEdit2")->text(), typed);
    } else {
        // The refusal was said, and the record stays as typed.
        QTRY_COMPARE(m_boxes->errors.size(), 1);
        // This error was expected, so it is removed before cleanup() looks for unexpected ones.
        m_boxes->errors.clear();
        QCOMPARE(typedInto->Table1->state(), TableCursor::Insert);
    }
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
