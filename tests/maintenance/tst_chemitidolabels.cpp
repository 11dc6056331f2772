// The labels of the issued-check window: each control named for screen readers by its label,
// and the caption of the printed data's frame drawn on the frame's line.
#include "ChEmitidoTable.h"
#include "DataFixture.h"
#include "WindowTest.h"
#include "controls/RecordNavigator.h"
#include "maintenance/UnitCheque.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

using namespace WindowTest;
using ChEmitidoTable::Table;

class TestChEmitidoLabels : public DataFixture
{
    Q_OBJECT

private slots:
    void controlsAreNamedForScreenReaders_data();
    void controlsAreNamedForScreenReaders();
    void printedDataCaptionSitsOnItsFrame();
};

void TestChEmitidoLabels::controlsAreNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("spoken");

    // A box is labelled by the label above it; a drop-down's name is the entry it shows.
    QTest::addColumn<bool>("named");

    QTest::newRow("DBEdit1") << "DBEdit1"
                             << "Código" << true;
    QTest::newRow("DBLookupComboBox1") << "DBLookupComboBox1"
                                       << "Banco" << false;
    QTest::newRow("DBEdit2") << "DBEdit2"
                             << "Agênica" << true;
    QTest::newRow("DBEdit6") << "DBEdit6"
                             << "Valor por Extenso" << true;
    QTest::newRow("DBEdit9 no quadro") << "DBEdit9"
                                       << "Dia" << true;
    QTest::newRow("DBEdit12 no quadro") << "DBEdit12"
                                        << "Cidade" << true;
    QTest::newRow("navegador, primeiro") << "primeiro"
                                         << "First record" << true;
    QTest::newRow("navegador, último") << "último"
                                       << "Last record" << true;
}

// Each box is labelled by its label, each glyph-only navigator button named by its hint.
void TestChEmitidoLabels::controlsAreNamedForScreenReaders()
{
    QFETCH(QString, control);
    QFETCH(QString, spoken);
    QFETCH(bool, named);
    fill("TblBanco.DB", {{{"Nome", "Caixa"}}});
    fill(Table, {{{"Banco", "Caixa"}}});
    TFrmChEmitido window;
    QVERIFY(showActive(&window));
    auto *navigator = WindowTest::control<RecordNavigator>(&window, "DBNavigator1");
    QWidget *widget = control == "primeiro" ? navigator->button(RecordNavigator::First)
                      : control == "último"
                          ? navigator->button(RecordNavigator::Last)
                          : WindowTest::control<QWidget>(&window, qPrintable(control));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    if (named)
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
    if (qobject_cast<QToolButton *>(widget))
        return;
    // Inside the frame, its caption labels the box too.
    QStringList labels;
    for (const auto &relation : accessible->relations(QAccessible::Label))
        labels << relation.first->text(QAccessible::Name);
    QVERIFY2(labels.contains(spoken), qPrintable(labels.join(", ")));
}

// The caption of "Dados a serem impressos" is drawn across the top line of the frame, and the
// labels inside lie wholly below that line.
void TestChEmitidoLabels::printedDataCaptionSitsOnItsFrame()
{
    TFrmChEmitido window;
    auto *box = WindowTest::control<QGroupBox>(&window, "GroupBox1");
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    QVERIFY(showActive(&window));
    const QImage image = box->grab().toImage();
    // Right of the caption and of the boxes inside, the frame is all there is.
    const int clear = box->width() - 20;
    const QColor background = image.pixelColor(clear, box->height() / 2);

    // The frame's top line.
    int frameTop = -1;
    for (int y = 0; y < box->height() / 2 && frameTop < 0; ++y) {
        if (image.pixelColor(clear, y) != background)
            frameTop = y;
    }
    QVERIFY(frameTop >= 0);
    for (const char *name : {"Label10", "Label11", "Label12"})
        QVERIFY2(WindowTest::control<QLabel>(&window, name)->y() > frameTop + 1, name);

    // The caption's letters reach above and below that line.
    const int captionWidth = box->fontMetrics().horizontalAdvance(box->title());
    bool above = false;
    bool below = false;
    for (int x = 0; x < captionWidth; ++x) {
        for (int y = 0; y < frameTop; ++y)
            above = above || image.pixelColor(x, y).lightness() < 100;
        for (int y = frameTop + 2; y < frameTop + 8; ++y)
            below = below || image.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY(above);
    QVERIFY(below);
}

QTEST_MAIN(TestChEmitidoLabels)
#include "tst_chemitidolabels.moc"
