#include "BoxRecorder.h"
#include "ScreenSizeMain.h"
#include "TestDataDir.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitPrincipal.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>
#include <vector>

// Every window of the main menu, and the main window, on a screen of the size the platform is
// given (1024x768 unless the first argument names another, such as 800x600): each opens within
// the screen's available area, shows all its controls and is no smaller than its layout needs.
class TestScreenSize : public QObject
{
    Q_OBJECT

public:
    explicit TestScreenSize(const QSize &screen) : m_screen(screen) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowFits();
    void windowFits_data();
    void windowFits();

private:
    void verifyFits(QWidget *window);

    QSize m_screen;
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void TestScreenSize::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), m_screen);
    m_dir = std::make_unique<TestDataDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(Startup::start());
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
}

void TestScreenSize::cleanupTestCase()
{
    Application::instance()->destroyForms();
}

void TestScreenSize::verifyFits(QWidget *window)
{
    const QRect room = window->screen()->availableGeometry();
    QVERIFY2(room.contains(window->frameGeometry()),
             qPrintable(QString("%1: %2,%3 %4x%5 em %6x%7")
                            .arg(window->metaObject()->className())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    if (window->layout())
        QVERIFY(window->size().expandedTo(window->minimumSizeHint()) == window->size());
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            QVERIFY2(window->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
}

void TestScreenSize::mainWindowFits()
{
    verifyFits(FrmPrincipal);
    // Every tool-bar button is on the bar, none pushed into an overflow menu.
    QToolBar *bar = FrmPrincipal->ToolBar1;
    for (QAction *action : bar->actions())
        QVERIFY(bar->widgetForAction(action)->isVisible());
}

void TestScreenSize::windowFits_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action :
         {"ManutencaoDeBancos1", "ChequesEmitidos1", "ChequesRecebidos1", "ConfigurarImpressora1",
          "Emitidos1", "Recebidos1", "Bancos1", "AgendadeChequesBompara1", "ExportarparaPlanilha1",
          "CarteiradeCheques1", "RelacaodeChequesDevolvidos1", "Empresa1", "CopiadeSeguranca1",
          "RestaurarCopia1", "LocaldosDados1", "Ajuda1", "SobreoPrograma1"})
        QTest::newRow(action) << QString(action);
}

void TestScreenSize::windowFits()
{
    QFETCH(QString, action);
    auto *item = FrmPrincipal->findChild<QAction *>(action);
    QVERIFY(item);
    if (action == "Ajuda1") {
        // The help window is not modal: it stays open beside the others.
        item->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(FrmPrincipal->help()));
        verifyFits(FrmPrincipal->help());
        FrmPrincipal->help()->close();
        return;
    }
    // A window the command made for itself is gone once closed.
    bool checked = false;
    QTimer checker;
    checker.setInterval(5);
    connect(&checker, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        checker.stop();
        checked = true;
        verifyFits(modal);
        modal->close();
    });
    checker.start();
    item->trigger();
    QVERIFY(checked);
}

int main(int argc, char **argv)
{
    return screenSizeMain<TestScreenSize>(argc, argv);
}

#include "tst_screensize.moc"
