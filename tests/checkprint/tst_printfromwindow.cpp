// "&Imprimir" of the issued-check window opens the check printing window on the current check,
// from either page, after writing what is still being typed into the record.
#include "DataFixture.h"
#include "TableContents.h"
#include "checkprint/UnitImprimeCheque.h"
#include "controls/DataGrid.h"
#include "maintenance/UnitCheque.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Presses the issued-check window's print button while an edit is still open, then compares the
// check handed to the print window with the record in the table. Each test builds its own window,
// and those needing a record fill TblChEmitido.db first, since the window is expected to start on
// that row. The message boxes collected in m_boxes tell a refusal from a success: valid text gives
// a print window and no box, a bad date or an empty table gives a box and no print window.
class TestPrintFromWindow : public DataFixture
{
    Q_OBJECT

private slots:
    void opensWithTypedTextWritten_data();
    void opensWithTypedTextWritten();
    void refusedTypedTextStopsPrinting();
    void emptyTableOpensNothing();
};

void TestPrintFromWindow::opensWithTypedTextWritten_data()
{
    QTest::addColumn<bool>("listPage");
    QTest::newRow("edit page") << false;
    QTest::newRow("list page") << true;
}

void TestPrintFromWindow::opensWithTypedTextWritten()
{
    QFETCH(bool, listPage);
    TableContents::fill("TblChEmitido.db",
                        {{{"Valor", 250.0}, {"ValorExtenso", "Duzentos e Cinquenta Reais."}}});
    TFrmChEmitido window;
    window.show();
    QApplication::setActiveWindow(&window);
    // setFocus() gives a widget real keyboard focus only in an active window, so typing waits for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *pages = window.findChild<QTabWidget *>("PageControl1");
    if (listPage) {
        auto *grid = window.findChild<DataGrid *>("DBGrid1");
        pages->setCurrentIndex(0);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 7)); // Nominal
        QTest::keyClick(grid, Qt::Key_F2);
        // The cell's line edit exists only once F2 has opened it, so it is looked up after the
        // key.
        auto *cell = grid->findChild<QLineEdit *>();
        QVERIFY(cell);
        QTest::keyClicks(cell, "Beltrano");
    } else {
        pages->setCurrentIndex(1);
        auto *payee = window.findChild<QLineEdit *>("DBEdit7");
        payee->setFocus();
        QTest::keyClicks(payee, "Beltrano");
    }
    // The row was filled without Nominal, so a null value here proves the typed name is still only
    // in the editor and that the button causes the later write.
    QCOMPARE(window.Table1->value("Nominal"), QVariant());
    // Pressed without the focus leaving the box, as by its shortcut.
    window.findChild<QPushButton *>("BitBtn4")->click();

    auto *print = window.findChild<TFrmImprimeCheque *>();
    QVERIFY(print);
    QVERIFY(print->isVisible());
    QVERIFY(print->isModal());
    QCOMPARE(print->windowTitle(), QString("Corvala 1.0 Impressão de Cheque"));
    QCOMPARE(print->check().payee, QString("Beltrano"));
    // The 250.0 filled into Valor is 25000 cents.
    QCOMPARE(print->check().amount, Money::fromCents(25000));
    QCOMPARE(window.Table1->value("Nominal").toString(), QString("Beltrano"));
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
    print->close();
    // The closed window may be deleted only when events run, so this polls until it is gone.
    QTRY_VERIFY(!window.findChild<TFrmImprimeCheque *>());
}

void TestPrintFromWindow::refusedTypedTextStopsPrinting()
{
    TableContents::fill("TblChEmitido.db", {{{"Valor", 250.0}}});
    TFrmChEmitido window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    auto *goodFor = window.findChild<QLineEdit *>("DBEdit8");
    goodFor->setFocus();
    QTest::keyClicks(goodFor, "32/01/2024");
    window.findChild<QPushButton *>("BitBtn4")->click();
    QTRY_COMPARE(m_boxes->errors, QStringList{"'32/01/2024' não é uma data válida."});
    QVERIFY(!window.findChild<TFrmImprimeCheque *>());
    // BomPara was never filled, so null means the refused date did not reach the record.
    QCOMPARE(window.Table1->value("BomPara"), QVariant());
}

void TestPrintFromWindow::emptyTableOpensNothing()
{
    TFrmChEmitido window;
    window.show();
    window.findChild<QPushButton *>("BitBtn4")->click();
    QCOMPARE(m_boxes->messages, QStringList{"Não há cheque para imprimir."});
    QVERIFY(!window.findChild<TFrmImprimeCheque *>());
}

QTEST_MAIN(TestPrintFromWindow)
#include "tst_printfromwindow.moc"
