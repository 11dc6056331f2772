// The check's positions adjusted in the check printing window and its calibration window, kept
// in the layouts file for the next check, and read back from that file, damaged or out of range.
#include "CheckWindowFixture.h"
#include "PdfWords.h"
#include "checkprint/CheckLayoutFile.h"
#include "checkprint/UnitAjustaPosicoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>

namespace {

// Where the word of that text begins on the printed page, in millimetres; (-1, -1) when the PDF
// holds no such word.
QPointF printedAt(const QString &pdf, const QString &text)
{
    // Compares whole words and takes the first match. pdftotext splits text at spaces, so a name
    // such as "Fulano de Tal" has to be looked for by one of its words.
    for (const PdfWords::Word &word : PdfWords::read(pdf)) {
        if (word.text == text)
            return word.box.topLeft();
    }
    return QPointF(-1, -1);
}

} // namespace

using CheckRecords::FullCheck;

// The tests change positions through the windows' own controls or by writing the layouts file,
// then compare the layout in memory, the document shown, the saved file and, where pdftotext is
// installed, the printed PDF.
class TestCheckCalibration : public CheckWindowFixture
{
    Q_OBJECT

private slots:
    void offsetKeptForTheNextCheck();
    void adjustingPositions();
    void damagedLayoutsFileStillPrints();
    void layoutsFromTheFile_data();
    void layoutsFromTheFile();
    void typedOffsetsKeepTheirHalfMillimetre_data();
    void typedOffsetsKeepTheirHalfMillimetre();
    void ownLayoutUntickedGoes();
};

void TestCheckCalibration::offsetKeptForTheNextCheck()
{
    {
        // This window is destroyed at the end of the block, so the second one can't take the
        // offset from it.
        TFrmImprimeCheque window;
        QVERIFY(openOn(&window, FullCheck));
        auto *horizontal = window.findChild<QDoubleSpinBox *>("deslocamentoHorizontal");
        auto *vertical = window.findChild<QDoubleSpinBox *>("deslocamentoVertical");
        // Each key press moves the box by 0.5 mm: seven up give 3.5, and one down on the vertical
        // box gives -0.5, which is towards the top of the check.
        for (int step = 0; step < 7; ++step)
            QTest::keyClick(horizontal, Qt::Key_Up);
        QTest::keyClick(vertical, Qt::Key_Down);
        QCOMPARE(window.layout().offset, QPointF(3.5, -0.5));
        const ReportItem *amount = item(window.document(), "#1.500,00#");
        QVERIFY(amount);
        // The offset is added to the field's own position: 131.5 + 3.5 = 135 across and 2.9 - 0.5
        // = 2.4 down.
        QCOMPARE(amount->rect.topLeft(), QPointF(131.5 + 3.5, 2.9 - 0.5));
    }
    TFrmImprimeCheque next;
    // This check has a value but no bank, and the offset still applies to it.
    QVERIFY(openOn(&next, {{"Valor", 10.0}}));
    QCOMPARE(next.layout().offset, QPointF(3.5, -0.5));
    QCOMPARE(next.findChild<QDoubleSpinBox *>("deslocamentoHorizontal")->value(), 3.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestCheckCalibration::adjustingPositions()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust && adjust->isVisible());
    // The amount's left edge, stepped up by 1 mm: the preview follows at once.
    auto *amountLeft = adjust->findChild<QDoubleSpinBox *>("campo0_0");
    // Two steps of 0.5 mm take the edge from 131.5 to 132.5.
    QTest::keyClick(amountLeft, Qt::Key_Up);
    QTest::keyClick(amountLeft, Qt::Key_Up);
    const ReportItem *moved = item(adjust->document(), "#1.500,00#");
    QVERIFY(moved);
    QCOMPARE(moved->rect.left(), 132.5);
    QVERIFY2(item(adjust->document(), "Valor"), "the field's name is shown over its box");
    // The printing window keeps its old position while the adjusting window is open; it takes the
    // new one on Ok.
    QCOMPARE(item(window.document(), "#1.500,00#")->rect.left(), 131.5);

    // Kept as Bradesco's own layout (code 237), leaving the one for every bank as it was.
    auto *own = adjust->findChild<QCheckBox *>("leiauteProprio");
    QVERIFY(own->isVisibleTo(adjust));
    QVERIFY2(own->text().contains("237"), qPrintable(own->text()));
    // The box must be ticked before Ok, which then stores the layout for bank 237 instead of for
    // every bank.
    own->click();
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(item(window.document(), "#1.500,00#")->rect.left(), 132.5);
    QVERIFY2(labels(&window).contains("Leiaute: próprio do banco Bradesco (código 237)"),
             qPrintable(labels(&window)));
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    QVERIFY(file.hasOwnLayout(237));
    QCOMPARE(file.layoutFor(237).fields[CheckLayout::Amount].left, 132.5);
    // Bank 1 has no layout of its own, so it shows what the layout for every bank holds.
    QCOMPARE(file.layoutFor(1), CheckLayout::standard());

    // "Restaurar padrão" puts the standard positions back; cancelling keeps what was there.
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    // The closed adjusting window may still be a child for a while; findChild could return it
    // instead of the new one, so wait until a single one is left.
    QTRY_VERIFY(window.findChildren<TFrmAjustaPosicoes *>().size() == 1);
    adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust->findChild<QCheckBox *>("leiauteProprio")->isChecked());
    // On an A4 sheet the check sits centred across the top.
    auto *paper = adjust->findChild<QComboBox *>();
    paper->setFocus();
    // The key chooses the entry after the current one in the paper list, which is A4.
    QTest::keyClick(paper, Qt::Key_Down);
    QCOMPARE(adjust->layout().sheet, CheckLayout::Sheet::A4);
    QCOMPARE(adjust->document().page.pageSize().id(), QPageSize::A4);
    // A4 is 210 mm wide, and the centred check starts 17.5 mm from its left edge, so the amount
    // lands at 132.5 + 17.5 = 150 mm.
    QCOMPARE(item(adjust->document(), "#1.500,00#")->rect.left(), 132.5 + 17.5);
    QTest::mouseClick(button(adjust, "Restaurar padrão"), Qt::LeftButton);
    // The whole layout is compared, so the paper chosen above must go back to the standard as well
    // as the positions.
    QCOMPARE(adjust->layout(), CheckLayout::standard());
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    // The standard positions were put back in the adjusting window alone; after Cancel the
    // printing window still has the bank's 132.5.
    QCOMPARE(window.layout().fields[CheckLayout::Amount].left, 132.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestCheckCalibration::damagedLayoutsFileStillPrints()
{
    {
        // The block closes the file, so that the broken text is on disk before the window reads
        // it.
        QFile damaged(CheckLayoutFile::path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ não é JSON");
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // The damage is told once, on opening, and does not stop the window from being prepared with
    // the standard layout.
    QCOMPARE(m_boxes->errors.size(), 1);
    QCOMPARE(window.layout(), CheckLayout::standard());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY(QFile::exists(printedFile()));
}

void TestCheckCalibration::layoutsFromTheFile_data()
{
    // The layout for every bank as the file holds it; what the error box names (empty: no box);
    // where the amount and the payee are printed.
    QTest::addColumn<QByteArray>("common");
    // Pieces of text that must all appear in the one error box.
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QPointF>("amountAt");
    QTest::addColumn<QPointF>("payeeAt");
    // The standard places of the two fields. Each row expects these plus whatever shift in its
    // JSON is still valid, so a good offset of 2 and 1 puts the amount at 133.5/3.9 and the payee
    // at 8.9/23.8.
    const QPointF amount(131.5, 2.9);
    const QPointF payee(6.9, 22.8);
    QTest::newRow("good") << QByteArray(R"({"deslocamento": {"horizontal": 2, "vertical": 1}})")
                          << QStringList() << amount + QPointF(2, 1) << payee + QPointF(2, 1);
    // 1e308 still fits a double, so it is read as a number and it is the range that turns it away.
    QTest::newRow("left far off the check")
        << QByteArray(R"({"campos": {"valor": {"esquerda": 1e308}}})")
        << QStringList{"Valor, esquerda", "usado o padrão, 131,5 mm"} << amount << payee;
    QTest::newRow("top above the check")
        << QByteArray(R"({"campos": {"valor": {"topo": -500}}})")
        << QStringList{"Valor, topo: -500 fora de 0 a 80 mm", "usado o padrão, 2,9 mm"} << amount
        << payee;
    // This size and the 2 pt of the next row lie on either side of the 6 to 24 pt allowed. The
    // expected places are the standard ones, as a font size moves no field.
    QTest::newRow("font of 100 000 pt")
        << QByteArray(R"({"campos": {"valor": {"fonte": 100000}}})")
        << QStringList{"Valor, fonte", "6 a 24 pt", "usado o padrão, 11 pt"} << amount << payee;
    QTest::newRow("font too small to read")
        << QByteArray(R"({"campos": {"nominal": {"fonte": 2}}})")
        << QStringList{"Nominal a, fonte", "usado o padrão, 10 pt"} << amount << payee;
    QTest::newRow("payee width of 1e9")
        << QByteArray(R"({"campos": {"nominal": {"largura": 1e9}}})")
        << QStringList{"Nominal a, largura", "usado o padrão, 128,1 mm"} << amount << payee;
    // Values are judged one by one: the horizontal 50 falls back to 0 while the vertical -1 beside
    // it is kept, so the amount is expected at 131.5/1.9.
    QTest::newRow("offset of 50") << QByteArray(
                                         R"({"deslocamento": {"horizontal": 50, "vertical": -1}})")
                                  << QStringList{"deslocamento, horizontal: 50 fora de -20 a 20 mm",
                                                 "usado o padrão, 0 mm"}
                                  << amount + QPointF(0, -1) << payee + QPointF(0, -1);
    // The paper itself is valid and stays A4, so the position on it falls back to the centred 17.5
    // mm, not to 0: the amount is expected at 149 mm.
    QTest::newRow("the check off the A4 sheet")
        << QByteArray(R"({"folha": "A4", "posicaoNaFolha": {"horizontal": 300}})")
        << QStringList{"posição na folha A4, horizontal", "usado o padrão, 17,5 mm"}
        << amount + QPointF(17.5, 0) << payee + QPointF(17.5, 0);
    // The text holds the standard value, yet it is still named as an error, because a string is
    // not converted to a number.
    QTest::newRow("text for a number")
        << QByteArray(R"({"campos": {"valor": {"esquerda": "131,5"}}})")
        << QStringList{"Valor, esquerda: não é um número"} << amount << payee;
    QTest::newRow("fields as a list")
        << QByteArray(R"({"campos": [1, 2]})") << QStringList{"campos: não é um grupo de valores"}
        << amount << payee;
    // Falls back to the check's own paper, so the 17.5 mm of the A4 sheet is not added.
    QTest::newRow("paper unknown")
        << QByteArray(R"({"folha": "carta"})") << QStringList{"papel: não é \"cheque\" nem \"A4\""}
        << amount << payee;
}

// Each value of the file out of its range or of the wrong kind is named in one box with the
// standard value used instead, and the check prints with that value.
void TestCheckCalibration::layoutsFromTheFile()
{
    // Without the program no word would be found and printedAt would give (-1, -1), failing every
    // row for a reason that has nothing to do with layouts.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    QFETCH(QByteArray, common);
    QFETCH(QStringList, named);
    QFETCH(QPointF, amountAt);
    QFETCH(QPointF, payeeAt);
    {
        QFile file(CheckLayoutFile::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The row's JSON becomes the layout for every bank; with no entry for bank 237, the
        // Bradesco check uses it.
        file.write("{\"todosOsBancos\": " + common + "}");
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QCOMPARE(m_boxes->errors.size(), named.isEmpty() ? 0 : 1);
    for (const QString &part : named)
        QVERIFY2(m_boxes->errors.first().contains(part), qPrintable(m_boxes->errors.first()));
    // The window shows the offset that is printed.
    const QPointF offset = window.layout().offset;
    // A refused offset must also be replaced in the box, or the user would see 50 while 0 is
    // printed.
    QCOMPARE(window.findChild<QDoubleSpinBox *>("deslocamentoHorizontal")->value(), offset.x());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    const QPointF printedAmount = printedAt(printedFile(), "#1.500,00#");
    // The payee's first word stands for the field, as its left edge is the field's left edge.
    const QPointF printedPayee = printedAt(printedFile(), "Fulano");
    // The distance adds both axes, so 0.5 mm is the limit for the two together. A word that is not
    // found gives (-1, -1), far enough from the expected places to fail.
    QVERIFY2((printedAmount - amountAt).manhattanLength() < 0.5,
             qPrintable(QString("amount at %1/%2").arg(printedAmount.x()).arg(printedAmount.y())));
    QVERIFY2((printedPayee - payeeAt).manhattanLength() < 0.5,
             qPrintable(QString("payee at %1/%2").arg(printedPayee.x()).arg(printedPayee.y())));
    QVERIFY(m_boxes->messages.isEmpty());
}

void TestCheckCalibration::typedOffsetsKeepTheirHalfMillimetre_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPointF>("moved");
    QTest::newRow("1,5 across") << "deslocamentoHorizontal"
                                << "1,5" << QPointF(1.5, 0);
    QTest::newRow("12,5 across") << "deslocamentoHorizontal"
                                 << "12,5" << QPointF(12.5, 0);
    QTest::newRow("-2,5 across") << "deslocamentoHorizontal"
                                 << "-2,5" << QPointF(-2.5, 0);
    QTest::newRow("-2,5 down") << "deslocamentoVertical"
                               << "-2,5" << QPointF(0, -2.5);
    // 0,3 is no multiple of the box's 0.5 mm step: a typed value must be kept as it is, not
    // rounded to a step.
    QTest::newRow("0,3 down") << "deslocamentoVertical"
                              << "0,3" << QPointF(0, 0.3);
}

// An offset typed into its box, then printed by the key, without the box losing the focus.
void TestCheckCalibration::typedOffsetsKeepTheirHalfMillimetre()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QPointF, moved);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // A first print with no offset gives the place the second one is measured from.
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    const QPointF before = printedAt(printedFile(), "#1.500,00#");
    // Stops here if the amount was not found, since (-1, -1) would make the later difference
    // meaningless.
    QVERIFY(before.x() > 0);
    // Both prints go to the same path; with the old file left there, the wait below would end at
    // once and read the first print again.
    QVERIFY(QFile::remove(printedFile()));

    // Focus and the Alt shortcut work in the active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *offset = window.findChild<QDoubleSpinBox *>(box);
    offset->setFocus();
    // Selects the old value so that the typed one replaces it; the " mm" suffix stays, as the next
    // check shows.
    QTest::keyClick(offset, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(offset, typed);
    QCOMPARE(offset->text(), typed + " mm");
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(QFileInfo(printedFile()).size() > 0);
    const QPointF after = printedAt(printedFile(), "#1.500,00#");
    // Measuring one print against the other cancels the gap between a field's box and its word's
    // box, which allows a much tighter limit than 0.5 mm. An offset of 0.3 rounded to 0.5 would be
    // 0.2 off and fail.
    QVERIFY2(
        ((after - before) - moved).manhattanLength() < 0.05,
        qPrintable(QString("moved %1/%2").arg(after.x() - before.x()).arg(after.y() - before.y())));
    QCOMPARE(window.layout().offset, moved);
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    // Bank 237 has no layout of its own here, so this reads the offset saved in the layout for
    // every bank.
    QCOMPARE(file.layoutFor(237).offset, moved);
}

// A layout of a bank's own goes when "Somente para o banco" is unticked: what was adjusted then
// serves every bank.
void TestCheckCalibration::ownLayoutUntickedGoes()
{
    // Differs from the standard in the amount alone, at 120 instead of 131.5 mm, so the
    // comparisons at the end can tell which layout was kept.
    CheckLayout own = CheckLayout::standard();
    own.fields[CheckLayout::Amount].left = 120;
    {
        CheckLayoutFile file;
        QString error;
        QVERIFY(file.load(&error));
        file.setOwnLayout(237, own);
        // Saved before the window is opened, so that it finds a layout of the bank's own and
        // starts with the box ticked.
        QVERIFY(file.save(&error));
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QVERIFY(labels(&window).contains("Leiaute: próprio do banco Bradesco (código 237)"));
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    auto *ownBox = adjust->findChild<QCheckBox *>("leiauteProprio");
    QVERIFY(ownBox->isChecked());
    ownBox->setFocus();
    // Space toggles the focused box, the keyboard's way of unticking it.
    QTest::keyClick(ownBox, Qt::Key_Space);
    QVERIFY(!ownBox->isChecked());
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY2(labels(&window).contains("Leiaute: padrão, para todos os bancos"),
             qPrintable(labels(&window)));
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    // The bank's entry has to be removed, not just copied: left in the file, it would go on hiding
    // the layout for every bank from bank 237.
    QVERIFY(!file.hasOwnLayout(237));
    // Bank 1 now gets the amount at 120 mm too, and bank 237 gets the same by falling back to the
    // layout for every bank.
    QCOMPARE(file.layoutFor(1), own);
    QCOMPARE(file.layoutFor(237), own);
    QVERIFY(m_boxes->errors.isEmpty());
}

// The windows need a QApplication, so this suite can't use the guiless main.
QTEST_MAIN(TestCheckCalibration)
#include "tst_checkcalibration.moc"
