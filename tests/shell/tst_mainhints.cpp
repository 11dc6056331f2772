// The hint of what lies under the pointer or is highlighted in a menu, shown in the status panel.
#include "MainWindowFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QToolButton>

class TestMainHints : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void hintsReachStatusPanel();
    void hintChain_data();
    void hintChain();
};

void TestMainHints::hintsReachStatusPanel()
{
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
    QCOMPARE(panel(), QStringLiteral("Selecionar impressora que será usada para impressão"));
    pointAt(FrmPrincipal->ToolButton8);
    QCOMPARE(panel(), toolBarHint);
    // Nothing in the client area has a hint.
    pointAt(FrmPrincipal->centralWidget());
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
    QMenu *cheques = FrmPrincipal->Cheques1;
    QTRY_VERIFY(cheques->isVisible());
    QTest::mouseMove(cheques, cheques->actionGeometry(FrmPrincipal->Emitidos1).center());
    QCOMPARE(cheques->activeAction(), FrmPrincipal->Emitidos1);
    QCOMPARE(panel(), QString());
    // Once the menus close, the hint is again that of what lies under the pointer.
    pointAt(FrmPrincipal->ToolButton3);
    QCOMPARE(panel(), QString());
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QCOMPARE(panel(), toolBarHint);
}

void TestMainHints::hintChain_data()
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
    QTest::newRow("parte após a barra") << ""
                                        << ""
                                        << "Curta|Longa"
                                        << "Longa";
    QTest::newRow("barra no pai") << ""
                                  << "Curta|Longa do pai"
                                  << ""
                                  << "Longa do pai";
    QTest::newRow("parte longa vazia") << ""
                                       << "Pai"
                                       << "Curta|"
                                       << "";
}

// The hint of the control under the pointer, else of its nearest enclosing control with one.
void TestMainHints::hintChain()
{
    QFETCH(QString, windowHint);
    QFETCH(QString, parentHint);
    QFETCH(QString, controlHint);
    QFETCH(QString, shown);

    // The main window covers the screen; out of the way here, shown again by cleanup().
    FrmPrincipal->hide();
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
    QCOMPARE(Application::instance()->hint(), QString());
}

QTEST_MAIN(TestMainHints)
#include "tst_mainhints.moc"
