// What only a window system shows, on a private X display with a window manager: the captions
// the window manager receives, the splash really drawn during the start-up, and message boxes
// sized for their lines and their caption.
#include "InformationMessages.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "X11Session.h"
#include "app/Startup.h"
#include "app/UnitInicial.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"
#include "controls/DataGrid.h"
#include "core/ValorPorExtenso.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "reports/UnitRltBanco.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitPrincipal.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Command = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Command)

class TestWindowSystem : public QObject
{
    Q_OBJECT

public:
    explicit TestWindowSystem(const X11Session &session) : m_session(session) {}

private slots:
    void splashIsDrawnBeforeTablesOpen();
    void titles_data();
    void titles();
    void messagesKeepTheirLines_data();
    void messagesKeepTheirLines();
    void questionIsWideEnoughForItsCaption();
    void longErrorIsWrappedOnTheScreen();
    void longLinesStayInsideTheBox_data();
    void longLinesStayInsideTheBox();
    void refusedCellKeepsTheFocusAfterItsBox();
    void cleanupTestCase();

private:
    void start();
    // Runs a command that shows a modal window and calls inspect on it once the window system
    // shows it, then closes it.
    void whileModal(const Command &command, const std::function<void(QWidget *)> &inspect);

    const X11Session &m_session;
    std::unique_ptr<TestDataDir> m_dir;
};

void TestWindowSystem::start()
{
    if (FrmPrincipal)
        return;
    m_dir = std::make_unique<TestDataDir>();
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(Startup::start());
}

void TestWindowSystem::cleanupTestCase()
{
    Application::instance()->destroyForms();
}

void TestWindowSystem::whileModal(const Command &command,
                                  const std::function<void(QWidget *)> &inspect)
{
    bool seen = false;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        closer.stop();
        seen = true;
        inspect(modal);
        modal->close();
    });
    closer.start();
    // A window that never comes up must not hang the suite.
    QTimer::singleShot(20000, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    command();
    QVERIFY2(seen, "no modal window was shown");
}

// The splash is drawn on the screen before the first table opens and stays drawn until every
// window and report exists. What the X server holds is read back, once as each form comes into
// existence (the main window opens no table, so the first reading precedes every table).
void TestWindowSystem::splashIsDrawnBeforeTablesOpen()
{
    QVERIFY(!FrmPrincipal);
    m_dir = std::make_unique<TestDataDir>();
    QList<QImage> shots;
    const QMetaObject::Connection grabbing =
        connect(Application::instance(), &Application::formCreated, this, [&] {
            if (FrmInicial)
                shots << FrmInicial->screen()->grabWindow(FrmInicial->winId()).toImage();
        });
    QVERIFY(Startup::start());
    disconnect(grabbing);

    // Eight windows and reports, then the agenda and the portfolio.
    QCOMPARE(shots.size(), 10);
    const QColor maroon(0x80, 0x00, 0x00);
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int i = 0; i < shots.size(); ++i) {
        const QImage &shot = shots[i];
        QCOMPARE(shot.size(), QSize(313, 192));
        // The maroon edge around the panel, the panel's face, and the maroon title inside it.
        QCOMPARE(shot.pixelColor(3, 3), maroon);
        QCOMPARE(shot.pixelColor(309, 188), maroon);
        QCOMPARE(shot.pixelColor(20, 175), face);
        int maroonInTitle = 0;
        for (int y = 16; y < 16 + 29; ++y) {
            for (int x = 48; x < 48 + 236; ++x)
                maroonInTitle += shot.pixelColor(x, y) == maroon;
        }
        QVERIFY2(maroonInTitle > 100, qPrintable(QString("shot %1: %2").arg(i).arg(maroonInTitle)));
    }
}

void TestWindowSystem::titles_data()
{
    QTest::addColumn<Command>("command");
    // The action, inside the window the command shows, that shows the window looked at.
    QTest::addColumn<QString>("within");
    QTest::addColumn<QString>("title");

    QTest::newRow("principal") << Command() << QString() << QStringLiteral("Talvix Corvala 1.0");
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
    QTest::newRow("ajuda") << Command([] { FrmPrincipal->FrmAjuda->exec(); }) << QString()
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
void TestWindowSystem::titles()
{
    QFETCH(Command, command);
    QFETCH(QString, within);
    QFETCH(QString, title);
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    QString received;
    const auto readName = [&](QWidget *modal) { received = m_session.windowName(modal->winId()); };
    if (!command)
        readName(FrmPrincipal);
    else if (within.isEmpty())
        whileModal(command, readName);
    else
        whileModal(command, [&](QWidget *outer) {
            auto *action = outer->findChild<QAction *>(within);
            QVERIFY(action);
            whileModal([action] { action->trigger(); }, readName);
        });
    QCOMPARE(received, title);
}

void TestWindowSystem::messagesKeepTheirLines_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");

    QTest::newRow("Resumo da Segurança")
        << Command([] { FrmPrincipal->ResumodaSeguranca1->trigger(); }) << resumoDaSeguranca;
    QTest::newRow("Atualização via Web")
        << Command([] { FrmPrincipal->AtualizacaoViaWeb1->trigger(); }) << atualizacaoViaWeb;
}

// Each of the three lines of an information message fits on one line of its box.
void TestWindowSystem::messagesKeepTheirLines()
{
    QFETCH(Command, command);
    QFETCH(QString, text);
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    int lines = 0;
    QString shown;
    whileModal(command, [&](QWidget *modal) {
        auto *label = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        const QFontMetrics metrics(label->font());
        const QRect laidOut = metrics.boundingRect(
            QRect(0, 0, label->contentsRect().width(), 10000), Qt::TextWordWrap, label->text());
        lines = qRound(double(laidOut.height()) / metrics.lineSpacing());
    });
    QCOMPARE(shown, QString(text).replace('\r', '\n'));
    QCOMPARE(lines, 3);
}

// The question box leaves its caption room in the title bar, beside the window's buttons.
void TestWindowSystem::questionIsWideEnoughForItsCaption()
{
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    int width = 0;
    int captionWidth = 0;
    whileModal([] { Application::instance()->askQuestion(QStringLiteral("Delete record?")); },
               [&](QWidget *modal) {
                   QFont bold = modal->font();
                   bold.setBold(true);
                   captionWidth = QFontMetrics(bold).horizontalAdvance(modal->windowTitle());
                   width = modal->width();
               });
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QString("%1 < %2 + 100").arg(width).arg(captionWidth)));
}

// A database error can be one long line: it is wrapped, and the box stays on the screen.
void TestWindowSystem::longErrorIsWrappedOnTheScreen()
{
    start();
    const QString text = QStringLiteral("Falha ao abrir a tabela ").repeated(12);
    QRect box;
    QRect screen;
    QString shown;
    whileModal([&] { Application::instance()->showError(text); },
               [&](QWidget *modal) {
                   box = modal->frameGeometry();
                   screen = modal->screen()->availableGeometry();
                   shown = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
               });
    QCOMPARE(shown, text);
    QVERIFY2(screen.contains(box), qPrintable(QString("%1 x %2 at %3, %4")
                                                  .arg(box.width())
                                                  .arg(box.height())
                                                  .arg(box.x())
                                                  .arg(box.y())));
}

void TestWindowSystem::longLinesStayInsideTheBox_data()
{
    QTest::addColumn<Command>("command");

    QTest::newRow("amount out of range")
        << Command([] { Application::instance()->showMessage(ValorForaDoIntervalo()); });
    QTest::newRow("question") << Command([] {
        Application::instance()->askQuestion(
            QStringLiteral("Cheque acima de R$ 100,00 sem nominal. Pela lei, o cheque acima desse "
                           "valor deve indicar o favorecido. Imprimir assim mesmo?"));
    });
    QTest::newRow("error") << Command([] {
        Application::instance()->showError(QStringLiteral("Falha ao abrir a tabela ").repeated(5));
    });
}

// A line wider than the box may become is wrapped inside it: the text stands wholly in the box,
// none of it hidden beyond the box's right edge, on a screen of the usual width.
void TestWindowSystem::longLinesStayInsideTheBox()
{
    QFETCH(Command, command);
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));

    QRect label;
    QRect inside;
    int neededHeight = 0;
    whileModal(command, [&](QWidget *modal) {
        auto *text = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        label = text->geometry();
        inside = modal->rect();
        neededHeight = QFontMetrics(text->font())
                           .boundingRect(QRect(0, 0, text->contentsRect().width(), 10000),
                                         Qt::TextWordWrap, text->text())
                           .height();
        QVERIFY(neededHeight <= text->contentsRect().height());
    });
    QVERIFY2(inside.contains(label), qPrintable(QString("label %1 wide at %2, box %3 wide")
                                                    .arg(label.width())
                                                    .arg(label.x())
                                                    .arg(inside.width())));
}

// In a maintenance window shown modally, as the main window shows it, a cell whose text is
// refused has the focus again once the box telling so is closed: what the user types next goes
// into the cell.
void TestWindowSystem::refusedCellKeepsTheFocusAfterItsBox()
{
    start();
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal));
    TableContents::fill("TblChEmitido.db",
                        {{{"Codigo", 1}, {"Valor", 1.0}}, {{"Codigo", 2}, {"Valor", 2.0}}});
    TFrmChEmitido window(FrmPrincipal);
    auto *grid = window.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    const QModelIndex valor = grid->model()->index(0, 5);
    QPointer<QWidget> editor;
    bool boxSeen = false;
    QString focusAfterBox;
    QString typed;
    int settled = 0;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!editor) {
            // The click gives the grid the focus only once the window manager made the window
            // active, which may come some time after it is shown.
            if (modal != &window || !window.windowHandle()->isExposed() ||
                QApplication::activeWindow() != &window)
                return;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(valor).center());
            // The first letter opens the cell's editor, the others go into it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            editor = grid->indexWidget(valor);
            if (editor)
                QTest::keyClicks(editor, "bc");
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(1, 1)).center());
        } else if (qobject_cast<QMessageBox *>(modal)) {
            if (modal->windowHandle()->isExposed()) {
                boxSeen = true;
                QTest::keyClick(modal, Qt::Key_Return);
            }
        } else if (boxSeen && modal == &window && QApplication::activeWindow() == &window &&
                   ++settled == 10) {
            QWidget *focus = QApplication::focusWidget();
            focusAfterBox = focus ? focus->metaObject()->className() : QString("nenhum");
            if (focus)
                QTest::keyClicks(focus, "9");
            if (auto *line = qobject_cast<QLineEdit *>(editor.data()))
                typed = line->text();
            driver.stop();
            window.reject();
        }
    });
    driver.start(20);
    // A window that never comes back must not hang the suite.
    QTimer::singleShot(20000, &window, [&] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        window.reject();
    });
    window.exec();
    QVERIFY(editor);
    QVERIFY(boxSeen);
    QVERIFY2(focusAfterBox.contains("LineEdit"), qPrintable(focusAfterBox));
    QCOMPARE(typed, QString("abc9"));
}

int main(int argc, char **argv)
{
    X11Session session;
    if (!session.start()) {
        qCritical("%s", qPrintable(session.error()));
        return 1;
    }
    QApplication application(argc, argv);
    TestWindowSystem test(session);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsystem.moc"
