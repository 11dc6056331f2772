// The amount in words of an issued check: written whenever the amount changes, by every way of
// changing it, emptied when the amount has no words, and left as typed while the amount stays.
#include "AmountPaths.h"
#include "ChEmitidoTable.h"
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/DataEdit.h"
#include "controls/RecordNavigator.h"
#include "maintenance/UnitCheque.h"

using namespace WindowTest;
using ChEmitidoTable::Table;

class TestChEmitidoWords : public DataFixture
{
    Q_OBJECT

private slots:
    void amountChangeWritesItsWords_data();
    void amountChangeWritesItsWords();
    void handEditedWordsStandUntilTheAmountChanges();
    void leavingValorRewritesWordsAndNavigatorWrites();
    void amountOutOfRangeEmptiesWords();
};

void TestChEmitidoWords::amountChangeWritesItsWords_data()
{
    AmountPaths::addRows();
}

// However the amount is changed, the record is written with the words of the new amount.
void TestChEmitidoWords::amountChangeWritesItsWords()
{
    AmountPaths::amountChangeWritesItsWords<TFrmChEmitido>(Table, *m_boxes);
}

// Words typed by hand are kept while the amount stays, and give way when it changes.
void TestChEmitidoWords::handEditedWordsStandUntilTheAmountChanges()
{
    AmountPaths::handEditedWordsStandUntilTheAmountChanges<TFrmChEmitido>(Table, *m_boxes);
}

void TestChEmitidoWords::leavingValorRewritesWordsAndNavigatorWrites()
{
    fill(Table, {{{"Codigo", 1}, {"Valor", 1500.0}, {"ValorExtenso", "errado"}},
                 {{"Codigo", 2}, {"Valor", 2.0}, {"ValorExtenso", "Dois Reais."}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    control<DataEdit>(&window, "DBEdit5")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(window.Table1->state(), TableCursor::Edit);
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(),
             QString("Um Mil,  e Quinhentos Reais."));
    QCOMPARE(stored(Table, "ValorExtenso"), QString("errado,Dois Reais."));

    auto *navigator = control<RecordNavigator>(&window, "DBNavigator1");
    QTest::mouseClick(navigator->button(RecordNavigator::Next), Qt::LeftButton);
    QCOMPARE(window.Table1->recNo(), 1);
    QCOMPARE(stored(Table, "ValorExtenso"), QString("Um Mil,  e Quinhentos Reais.,Dois Reais."));
}

void TestChEmitidoWords::amountOutOfRangeEmptiesWords()
{
    fill(Table, {{{"Codigo", 1}, {"Valor", 3.0}, {"ValorExtenso", "Três Reais."}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    control<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    auto *valor = control<DataEdit>(&window, "DBEdit5");
    valor->setFocus();
    valor->selectAll();
    typeAndTab("1000000");
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(control<DataEdit>(&window, "DBEdit6")->text(), QString());
    click(&window, "BitBtn3");
    QCOMPARE(stored(Table, "Valor").toDouble(), 1000000.0);
    QCOMPARE(stored(Table, "ValorExtenso"), QString("~"));
}

QTEST_MAIN(TestChEmitidoWords)
#include "tst_chemitidowords.moc"
