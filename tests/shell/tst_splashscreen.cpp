// The splash as really drawn on a private X display during the start-up.
#include "WindowSystemFixture.h"
#include "app/UnitInicial.h"

#include <QScreen>

class TestSplashScreen : public WindowSystemFixture
{
    Q_OBJECT

public:
    using WindowSystemFixture::WindowSystemFixture;

private slots:
    void splashIsDrawnBeforeTablesOpen();
};

// The splash is drawn on the screen before the first table opens and stays drawn until every
// window and report exists. What the X server holds is read back, once as each form comes into
// existence (the main window opens no table, so the first reading precedes every table).
void TestSplashScreen::splashIsDrawnBeforeTablesOpen()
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

int main(int argc, char **argv)
{
    return WindowSystemFixture::run<TestSplashScreen>(argc, argv);
}

#include "tst_splashscreen.moc"
