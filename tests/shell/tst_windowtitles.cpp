// The captions of the program's windows as the window manager of a private X display receives
// them.
#include "WindowSystemFixture.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "reports/UnitRltBanco.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitInformacao.h"

#include <QAction>

// Runs one case for each row of a table. A row holds a command that opens a modal window,
// optionally the name of an action in that window that opens a second one, and the caption
// expected. For each row titles() starts the program, shows the main window, has whileModal run
// the command and reads the name of the modal's native window from the X session. The commands run
// only there, after start(), so building the rows touches none of the forms.
class TestWindowTitles : public WindowSystemFixture
{
    Q_OBJECT

public:
    using WindowSystemFixture::WindowSystemFixture;

private slots:
    void titles_data();
    void titles();
};

void TestWindowTitles::titles_data()
{
    // Each lambda below is wrapped in Command because QTest checks a value's type against its
    // column, and a bare lambda has a type of its own.
    QTest::addColumn<Command>("command");
    // The action, inside the window the command shows, that shows the window looked at.
    QTest::addColumn<QString>("within");
    QTest::addColumn<QString>("title");

    // The empty Command stands for the main window itself: titles() then reads its name without
    // opening anything modal.
    QTest::newRow("principal") << Command() << QString() << QStringLiteral("Talvix Corvala 1.0");
    // The space at the end of this caption is part of the expected text, since the comparison is
    // exact.
    QTest::newRow("sobre") << Command([] { FrmInformacao->exec(); }) << QString()
                           << QStringLiteral("Talvix Corvala 1.0 ");
    QTest::newRow("bancos") << Command([] { FrmBanco->exec(); }) << QString()
                            << QStringLiteral("Corvala 1.0 Manutenção de Bancos");
    QTest::newRow("cheques emitidos")
        << Command([] { FrmChEmitido->exec(); }) << QString()
        << QStringLiteral("Corvala 1.0 Manutenção de Cheques Emitidos");
    QTest::newRow("cheques recebidos")
        << Command([] { FrmChRecebido->exec(); }) << QString()
        << QStringLiteral("Corvala 1.0 Manutenção de Cheque Recebido");
    QTest::newRow("visualização") << Command([] { RltBanco->preview(); }) << QString()
                                  << QStringLiteral("Talvix Corvala 1.0");
    // The one row with an inner window: the preview opens first, then its action named "print" is
    // triggered and the caption of the dialog that follows is read.
    QTest::newRow("imprimir, da visualização")
        << Command([] { RltBanco->preview(); }) << QStringLiteral("print")
        << QStringLiteral("Imprimir");
    QTest::newRow("configurar impressora")
        << Command([] { FrmPrincipal->ConfigurarImpressora1->trigger(); }) << QString()
        << QStringLiteral("Configurar Impressora");
    QTest::newRow("mensagem") << Command([] { FrmPrincipal->ResumodaSeguranca1->trigger(); })
                              << QString() << QStringLiteral("Talvix Corvala 1.0");
    QTest::newRow("erro") << Command([] { Application::instance()->showError("Falhou."); })
                          << QString() << QStringLiteral("Talvix Corvala 1.0");
    QTest::newRow("pergunta") << Command([] {
        Application::instance()->askQuestion(QStringLiteral("Delete record?"));
    }) << QString() << QStringLiteral("Talvix Corvala 1.0");
    QTest::newRow("agenda") << Command([] { FrmPrincipal->AgendadeChequesBompara1->trigger(); })
                            << QString() << QStringLiteral("Corvala 1.0 Agenda de Cheques");
    // The window is a local of the lambda, so it is built when the command runs and destroyed once
    // exec() returns. The same holds for the next row.
    QTest::newRow("impressão de cheque") << Command([] {
        TFrmImprimeCheque window(FrmChEmitido);
        window.exec();
    }) << QString() << QStringLiteral("Corvala 1.0 Impressão de Cheque");
    QTest::newRow("ajuste de posições") << Command([] {
        TFrmAjustaPosicoes window(CheckData(), CheckLayout::standard(), false, FrmChEmitido);
        window.exec();
    }) << QString() << QStringLiteral("Corvala 1.0 Ajuste de Posições do Cheque");
    QTest::newRow("empresa") << Command([] { FrmPrincipal->Empresa1->trigger(); }) << QString()
                             << QStringLiteral("Corvala 1.0 Empresa");
    QTest::newRow("ajuda") << Command([] { FrmPrincipal->help()->exec(); }) << QString()
                           << QStringLiteral("Corvala 1.0 Ajuda");
    QTest::newRow("cópia de segurança")
        << Command([] { FrmPrincipal->CopiadeSeguranca1->trigger(); }) << QString()
        << QStringLiteral("Corvala 1.0 Cópia de Segurança");
    QTest::newRow("restaurar cópia") << Command([] { FrmPrincipal->RestaurarCopia1->trigger(); })
                                     << QString() << QStringLiteral("Corvala 1.0 Restaurar Cópia");
    QTest::newRow("exportar") << Command([] { FrmPrincipal->ExportarparaPlanilha1->trigger(); })
                              << QString() << QStringLiteral("Corvala 1.0 Exportar para Planilha");
}

// Every window's caption reaches the window manager exactly as written, nothing appended.
void TestWindowTitles::titles()
{
    QFETCH(Command, command);
    QFETCH(QString, within);
    QFETCH(QString, title);
    start();
    FrmPrincipal->show();
    // Showing a window on X is asynchronous, so wait until it is exposed before asking the session
    // about it.
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    QString received;
    // The name is asked of the session by native window id. windowTitle() would return only what
    // the program set and miss anything Qt's platform code adds on the way.
    const auto readName = [&](QWidget *modal) { received = m_session.windowName(modal->winId()); };
    if (!command)
        readName(FrmPrincipal);
    else if (within.isEmpty())
        whileModal(command, readName);
    else
        whileModal(command, [&](QWidget *outer) {
            // The action is found by its object name. QVERIFY leaves only this lambda, so received
            // then stays empty.
            auto *action = outer->findChild<QAction *>(within);
            QVERIFY(action);
            // The second modal is opened and read while the outer one is still open.
            whileModal([action] { action->trigger(); }, readName);
        });
    // No row expects an empty caption, so a case in which readName never ran fails here.
    QCOMPARE(received, title);
}

int main(int argc, char **argv)
{
    return WindowSystemFixture::run<TestWindowTitles>(argc, argv);
}

#include "tst_windowtitles.moc"
