// The main window's tool bar: its buttons, their looks, what a screen reader names them and what
// they do.
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QToolButton>
#include <QToolTip>

namespace {

// A tool-bar button whose look is its own, drawn by it, not an image of ImageList1.
constexpr int OwnLook = -2;

} // namespace

class TestMainToolBar : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void toolBarLayout();
    void toolBar_data();
    void toolBar();
    void noTooltips();
};

void TestMainToolBar::toolBarLayout()
{
    QToolBar *bar = FrmPrincipal->ToolBar1;
    QCOMPARE(bar->height(), 43);
    QCOMPARE(bar->property("hint").toString(), toolBarHint);
    QCOMPARE(FrmPrincipal->toolBarArea(bar), Qt::TopToolBarArea);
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
    QCOMPARE(FrmPrincipal->ToolButton7->x(), FrmPrincipal->ToolButton4->geometry().right() + 1);
}

void TestMainToolBar::toolBar_data()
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
    QTest::newRow("ToolButton10") << 3 << "nada"
                                  << "";
}

void TestMainToolBar::toolBar()
{
    QFETCH(int, image);
    QFETCH(QString, does);
    QFETCH(QString, spoken);

    auto *button = FrmPrincipal->ToolBar1->findChild<QToolButton *>(QTest::currentDataTag());
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(35, 35));
    QVERIFY(button->autoRaise());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    if (image == OwnLook) {
        // Drawn by the button: none of ImageList1's images, and unlike the other two buttons'.
        QVERIFY(!button->icon().isNull());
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
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
    verifyDoes(does, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

void TestMainToolBar::noTooltips()
{
    QToolButton *button = FrmPrincipal->ToolButton7;
    QVERIFY(!button->toolTip().isEmpty()); // Qt derives one from the linked item's caption
    QHelpEvent help(QEvent::ToolTip, button->rect().center(),
                    button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &help);
    QTest::qWait(20);
    QVERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestMainToolBar)
#include "tst_maintoolbar.moc"
