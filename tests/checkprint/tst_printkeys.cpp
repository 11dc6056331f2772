// "&Imprimir" of the issued-check window by its key, Alt+I, from either page, on a private X
// display with a window manager, where the key goes through the window system as a user's does.
#include "DataFixture.h"
#include "TableContents.h"
#include "X11Session.h"
#include "checkprint/UnitImprimeCheque.h"
#include "maintenance/UnitCheque.h"

#include <QPushButton>
#include <QTabWidget>

class TestPrintKeys : public DataFixture
{
    Q_OBJECT

private slots:
    void printOpensFromEitherPage_data();
    void printOpensFromEitherPage();
};

void TestPrintKeys::printOpensFromEitherPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("list page, Alt+I") << 0 << true;
    QTest::newRow("edit page, Alt+I") << 1 << true;
    QTest::newRow("edit page, click") << 1 << false;
}

void TestPrintKeys::printOpensFromEitherPage()
{
    QFETCH(int, page);
    QFETCH(bool, byKey);
    TableContents::fill("TblChEmitido.db",
                        {{{"Valor", 250.0}, {"ValorExtenso", "Duzentos e Cinquenta Reais."}}});
    TFrmChEmitido window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(page);
    auto *button = window.findChild<QPushButton *>("BitBtn4");
    QCOMPARE(button->isVisible(), page == 1);
    if (byKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(window.findChild<TFrmImprimeCheque *>());
    auto *print = window.findChild<TFrmImprimeCheque *>();
    QTRY_VERIFY(print->isVisible());
    QCOMPARE(print->check().amount, Money::fromCents(25000));
    // Once only, though the key is the window's and the button's.
    QCOMPARE(window.findChildren<TFrmImprimeCheque *>().size(), 1);
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
    print->close();
    QTRY_VERIFY(!window.findChild<TFrmImprimeCheque *>());
}

int main(int argc, char **argv)
{
    X11Session session;
    if (!session.start()) {
        qCritical("%s", qPrintable(session.error()));
        return 1;
    }
    QApplication application(argc, argv);
    TestPrintKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printkeys.moc"
