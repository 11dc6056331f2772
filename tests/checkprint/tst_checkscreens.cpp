// The check printing windows on a small screen of the offscreen platform, 1024 x 768 unless the
// first argument gives another size ("800x600").
#include "CheckRecords.h"
#include "DataFixture.h"
#include "ScreenSizeMain.h"
#include "TableContents.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>

#include <vector>

namespace {

// Whether the widget's whole rectangle is on screen.
bool wholeOn(const QWidget *widget, const QRect &screen)
{
    // The widget's origin is mapped to global coordinates because pos() of a nested button counts
    // from its parent. The screen's rectangle is in global coordinates too, so the two can be
    // compared directly.
    return screen.contains(QRect(widget->mapToGlobal(QPoint()), widget->size()));
}

} // namespace

// The size handed to the constructor is the one the screen must have. The single test runs once
// per window and first confirms that size, since the fit proves nothing on a larger screen.
class TestCheckScreens : public DataFixture
{
    Q_OBJECT

public:
    explicit TestCheckScreens(const QSize &screen) : m_screen(screen) {}

private:
    const QSize m_screen;

private slots:
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
};

void TestCheckScreens::windowsFitTheScreen_data()
{
    QTest::addColumn<bool>("adjust");
    QTest::newRow("print window") << false;
    QTest::newRow("adjusting positions") << true;
}

void TestCheckScreens::windowsFitTheScreen()
{
    QFETCH(bool, adjust);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), m_screen);
    QWidget behind;
    // A parent 50 pixels inside the screen on each side, 924 x 668 on a screen of 1024 x 768,
    // gives the dialog a visible window to be placed against.
    behind.setGeometry(area.adjusted(50, 50, -50, -50));
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));

    TableContents::fill("TblChEmitido.db", {CheckRecords::FullCheck});
    // Declared before the window that prints from it, so the cursor is destroyed after that
    // window.
    TableCursor checks("TblChEmitido.db");
    QVERIFY(checks.open() && checks.last());
    TFrmImprimeCheque print(&behind);
    QVERIFY(print.prepare(&checks));
    print.show();
    QVERIFY(QTest::qWaitForWindowExposed(&print));
    QDialog *window = &print;
    if (adjust) {
        // The text is compared with its "&" still in place. If no button matches, nothing is
        // clicked and the null check on the adjusting window fails the row.
        for (QPushButton *button : print.findChildren<QPushButton *>()) {
            if (button->text() == "&Ajustar posições…")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        window = print.findChild<TFrmAjustaPosicoes *>();
        QVERIFY(window);
    }
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // frameGeometry() counts the title bar and borders, which geometry() leaves out, so a frame
    // sticking out of the screen fails here too.
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QString("%1 x %2 at %3, %4")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisible())
            QVERIFY2(wholeOn(button, area), qPrintable(button->text()));
    }
    if (!adjust)
        return;
    // The last setting is scrolled into view when Tab reaches it, and a change there is taken.
    auto *scroll = window->findChild<QScrollArea *>();
    auto *last = window->findChild<QDoubleSpinBox *>("campo8_3");
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Focus starts one column before the last setting, so a single Tab must reach campo8_3.
    window->findChild<QDoubleSpinBox *>("campo8_2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), last);
    // The box is compared with the viewport's rectangle, not the screen's: a box scrolled out of
    // the area could still lie within the screen's bounds. The check is retried until the
    // scrolling has settled.
    QTRY_VERIFY(wholeOn(
        last, QRect(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size())));
    QTest::keyClick(last, Qt::Key_Up);
    auto *ok = window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // One Up step in the font box must arrive, through OK, in the print window's own layout as
    // 10,5.
    QTRY_COMPARE(print.layout().fields[CheckLayout::GoodFor].fontSize, 10.5);
}

int main(int argc, char **argv)
{
    return screenSizeMain<TestCheckScreens>(argc, argv);
}

#include "tst_checkscreens.moc"
