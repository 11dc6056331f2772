// The main window itself, its menu items one by one, their keys and the about window they open.
#include "MainWindowFixture.h"

#include "InformationMessages.h"

#include <QLabel>

namespace {

// Compares the main window, its menus, its keys and the about window with expected values written
// out here. Each row of menu_data() describes one action; menu() checks its place and look, then
// hands the expected effect to verifyDoes(), which shortcuts() uses too, so a menu item and its
// keys are held to the same result. The menu rows depend on each other: a static table remembers
// the last item seen in each menu, so they must run in the order given. window() is declared
// first, and Qt Test keeps that order, so it runs before any test here has opened the printer
// setup.
const QString greeting = QStringLiteral("Bem vindo ao Talvix Corvala 1.0");

} // namespace

class TestMainMenu : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void window();
    void menu_data();
    void menu();
    void shortcuts_data();
    void shortcuts();
    void aboutWindow();
};

void TestMainMenu::window()
{
    // The printer setup is made when it is first asked for, not at start-up.
    QVERIFY(!FrmPrincipal->findChild<PrinterSetupDialog *>());
    // Nothing has changed the hint yet.
    QCOMPARE(FrmPrincipal->StatusPanel0->text(), greeting);
    QCOMPARE(FrmPrincipal->windowTitle(), QStringLiteral("Talvix Corvala 1.0"));
    QVERIFY(FrmPrincipal->isMaximized());
    // The window is maximized, so its own size is read from normalGeometry(), the geometry it has
    // when restored.
    QCOMPARE(FrmPrincipal->normalGeometry().size(), QSize(610, 454));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(FrmPrincipal->StatusBar1->findChildren<QLabel *>().size(), 1);
    // The one panel spans the bar, up to the size grip.
    QVERIFY(FrmPrincipal->StatusPanel0->width() > FrmPrincipal->StatusBar1->width() - 30);
}

void TestMainMenu::menu_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortcut");
    // An index into ImageList1, or -1 for an item without an icon.
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("enabled");
    // What choosing the item leads to. menu() itself handles "separador" and "submenu"; any other
    // value is passed on to verifyDoes().
    QTest::addColumn<QString>("does");

    // The row's name is the action's object name, by which menu() finds it. These items are all
    // expected to be enabled, even those that do nothing.
    const auto item = [](const char *name, const char *parent, const QString &caption,
                         const QString &hint, const char *shortcut, int image, const char *does) {
        QTest::newRow(name) << parent << caption << hint << shortcut << image << true << does;
    };
    // Separators need rows of their own because the order check compares each item with the one
    // right before it. They are expected to be disabled, with no text, hint, shortcut or icon.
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
    // The rows just above belong to Cheques1, but order is tracked by parent, so the item expected
    // before this one is Cheques1, the last row whose parent is Relatorios1.
    item("Bancos1", "Relatorios1", "Bancos", "", "", -1, "visualiza");
    item("AgendadeChequesBompara1", "Relatorios1", "A&genda de Cheques (Bom para)",
         "Cheques a depositar e a compensar por data de Bom para, com totais e saldo.", "", -1,
         "FrmAgenda");
    separator("N2", "Relatorios1");
    // The temporary text behind qPrintable() lives until item() returns, and by then the row holds
    // its own QString.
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
    // Enabled like the other items, yet choosing it is expected to do nothing.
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

void TestMainMenu::menu()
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
    // Also fails when no widget has the parent's name: a null container is neither the menu bar
    // nor a QMenu, so it is never dereferenced below.
    QVERIFY(container == FrmPrincipal->MainMenu1 || qobject_cast<QMenu *>(container));
    // Guarantees that indexOf() below finds the action; an index of -1 would make siblings[index -
    // 1] read out of range.
    QVERIFY(container->actions().contains(action));
    // Every menu lists its items in the table's order: the previous row in the same menu
    // comes right before this one.
    static QHash<QString, QString> lastInMenu;
    // The first item of a menu has index 0 and expects an empty name, which value() also gives for
    // a menu not seen yet. For N1 the sibling before it must be ChequesRecebidos1, the row above
    // it. A row run alone therefore passes only if it is the first of its menu.
    const QList<QAction *> siblings = container->actions();
    const int index = siblings.indexOf(action);
    QCOMPARE(index == 0 ? QString() : siblings[index - 1]->objectName(), lastInMenu.value(parent));
    // Recorded before the remaining checks, so that a wrong caption or hint in this row does not
    // make the next one fail on its order as well.
    lastInMenu[parent] = name;

    QCOMPARE(action->text(), caption);
    QCOMPARE(action->property("hint").toString(), hint);
    // An empty text gives an empty key sequence, so this also proves that items without a shortcut
    // have none.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isEnabled(), enabled);
    // Equal cache keys mean that the action shares the list's own icon; another icon with the same
    // picture would not pass.
    if (image < 0)
        QVERIFY(action->icon().isNull());
    else
        QCOMPARE(action->icon().cacheKey(), FrmPrincipal->ImageList1.at(image).cacheKey());

    if (does == "separador") {
        QVERIFY(action->isSeparator());
    } else if (does == "submenu") {
        QVERIFY(action->menu());
        // A menu and its action share one object name. The rows of the menu's items rely on it,
        // since they look up their parent as a QWidget by that name, while the action is looked up
        // as a QAction.
        QCOMPARE(action->menu()->objectName(), name);
        // Each menu is written in the menu bar's font.
        QCOMPARE(QFontInfo(action->menu()->font()).family(),
                 QFontInfo(FrmPrincipal->MainMenu1->font()).family());
        QCOMPARE(action->menu()->font().pointSize(), 8);
    } else {
        QVERIFY(!action->isSeparator() && !action->menu());
        // The effect is passed as a function so that verifyDoes() can start it itself and watch
        // what follows.
        verifyDoes(does, [action] { action->trigger(); });
    }
}

void TestMainMenu::shortcuts_data()
{
    // The object name of the widget that receives the keys. The rows cover the window, tool bar
    // buttons and the status bar, because a shortcut has to work wherever the keys arrive in the
    // window.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("does");

    QTest::newRow("Ctrl+P na janela") << "TFrmPrincipal" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+P na barra") << "ToolButton2" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+P no status") << "StatusBar1" << QKeySequence("Ctrl+P") << "impressora";
    QTest::newRow("Ctrl+S na janela") << "TFrmPrincipal" << QKeySequence("Ctrl+S") << "fecha";
    QTest::newRow("Ctrl+S na barra") << "ToolButton10" << QKeySequence("Ctrl+S") << "fecha";
}

void TestMainMenu::shortcuts()
{
    QFETCH(QString, target);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, does);

    // findChild() searches only descendants, never the object itself, so the window's own name is
    // handled apart.
    QWidget *widget = target == FrmPrincipal->objectName()
                          ? FrmPrincipal
                          : FrmPrincipal->findChild<QWidget *>(target);
    QVERIFY(widget);
    verifyDoes(does, [widget, keys] { QTest::keySequence(widget, keys); });
}

void TestMainMenu::aboutWindow()
{
    TFrmInformacao *about = FrmInformacao;
    // The title ends in a space, unlike that of the main window.
    QCOMPARE(about->windowTitle(), QStringLiteral("Talvix Corvala 1.0 "));
    QCOMPARE(about->size(), QSize(306, 170));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(about->Label1->text(), QStringLiteral("Talvix"));
    QCOMPARE(about->Label1->font().pixelSize(), 19);
    QVERIFY(about->Label1->wordWrap());
    QCOMPARE(about->Label2->text(), QStringLiteral("Versão 1.0 (Build 1.33)"));
    // This and the memory line are compared with fixed texts, so they must read the same on
    // whatever system the test runs.
    QCOMPARE(about->Label6->text(), QStringLiteral("Windows 98 4.10 (Build 1998)"));
    QCOMPARE(about->Label7->text(), QStringLiteral("Memória Livre: 32.125 KB"));
    const QColor maroon(0x80, 0x00, 0x00);
    // foregroundRole() names the palette entry that the label draws its text with, so this checks
    // the colour seen on screen. Label2 is left out and must differ, as checked next.
    for (QLabel *label : {about->Label1, about->Label6, about->Label7})
        QCOMPARE(label->palette().color(label->foregroundRole()), maroon);
    QVERIFY(about->Label2->palette().color(about->Label2->foregroundRole()) != maroon);
    QVERIFY(!about->Image1->pixmap().isNull());
    QCOMPARE(about->BitBtn1->text(), QStringLiteral("&Fechar"));
    // The button can be clicked but is not reached with the Tab key.
    QVERIFY(!(about->BitBtn1->focusPolicy() & Qt::TabFocus));

    // Shown modally from the menu: Escape leaves it open, "&Fechar" closes it with OK.
    int result = -1;
    // Starts as false, so the test also fails if the handler never gets as far as the Escape key.
    bool openAfterEscape = false;
    const Outcome outcome =
        run([&] { FrmPrincipal->SobreoPrograma1->trigger(); },
            [&](QWidget *modal) {
                QVERIFY(!FrmPrincipal->isEnabled() || QApplication::activeModalWidget() == modal);
                QTest::keyClick(modal, Qt::Key_Escape);
                // Has to be noted here, between the two actions: once run() returns, the window is
                // closed in either case.
                openAfterEscape = modal->isVisible();
                QTest::mouseClick(about->BitBtn1, Qt::LeftButton);
            });
    // The about window is a lasting object, so its result can still be read after it has closed.
    result = about->result();
    QCOMPARE(outcome.modal, about);
    QVERIFY(openAfterEscape);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!about->isVisible());
}

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
