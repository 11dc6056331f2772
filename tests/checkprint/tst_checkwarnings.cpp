// What the check printing window warns of before printing and what it refuses to print: a check
// without payee, words differing from the amount or too long, amounts a check cannot carry, and
// texts moved past their boxes in the calibration window.
#include "CheckWindowFixture.h"
#include "checkprint/CheckPage.h"
#include "checkprint/CheckPreview.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "core/ValorPorExtenso.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMessageBox>

using CheckRecords::FullCheck;

// Each test opens the window on one stored check, presses "Imprimir" and judges the result by the
// questions asked, the messages shown and whether the PDF file came to exist. A question leaves
// the decision to the user, while a message means the printing was refused.
class TestCheckWarnings : public CheckWindowFixture
{
    Q_OBJECT

private slots:
    void payeeWarning_data();
    void payeeWarning();
    void wordsTooLongAreNotPrinted();
    void wordsDifferingFromTheAmount_data();
    void wordsDifferingFromTheAmount();
    void confirmationDefaultsToNo();
    void amountsACheckCannotCarry_data();
    void amountsACheckCannotCarry();
    void textsPastTheirBoxesStopPrinting_data();
    void textsPastTheirBoxesStopPrinting();
};

void TestCheckWarnings::payeeWarning_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    // One cent above the limit is enough for the question. In these rows a check is printed when
    // nothing was asked or when the answer was yes.
    QTest::newRow("above 100 without payee, not printed") << 100.01 << "" << false << true << false;
    QTest::newRow("above 100 without payee, printed anyway") << 150.0 << "" << true << true << true;
    QTest::newRow("100 without payee") << 100.0 << "" << false << false << true;
    // Stored unrounded by another program, it is R$ 100,00 as shown and printed.
    QTest::newRow("100,004 without payee") << 100.004 << "" << false << false << true;
    // The same 150,00 as the row before last but with a payee, which shows that the missing name
    // causes the question and not the amount alone.
    QTest::newRow("above 100 with payee") << 150.0 << "Fulano" << false << false << true;
}

void TestCheckWarnings::payeeWarning()
{
    QFETCH(double, amount);
    QFETCH(QString, payee);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    QStringList questions;
    // The handler stands in for the question box: it notes the text and returns the row's answer
    // at once, so the click on "Imprimir" is not held up by a dialog.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        questions << text;
        return answer;
    });
    TFrmImprimeCheque window;
    // The stored words are computed from the same amount, so the question about words differing
    // from the amount stays out of the count. Money::fromDouble makes 100,00 of 100.004.
    QVERIFY(openOn(
        &window, {{"Valor", amount},
                  {"ValorExtenso", ValorPorExtenso(Money::fromDouble(amount)).value_or(QString())},
                  {"Nominal", payee}}));
    QCOMPARE(labels(&window).contains("Cheque acima de R$ 100,00 sem nominal."), asked);
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // The count is exact: a second question, on any other subject, would fail the row as well.
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY2(questions.first().contains("R$ 100,00"), qPrintable(questions.first()));
    QCOMPARE(QFile::exists(printedFile()), printed);
}

void TestCheckWarnings::wordsTooLongAreNotPrinted()
{
    // The text of 15 characters repeated 13 times makes 195, more than the two lines hold. The
    // window already says so on opening, before the user tries to print.
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window,
                   {{"Valor", 5.0}, {"ValorExtenso", QString("QUINHENTOS MIL ").repeated(13)}}));
    QVERIFY(labels(&window).contains("O valor por extenso não cabe nas duas linhas do cheque."));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // A message is expected instead of a question, so the user has no way to go on with words that
    // would be cut.
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("não cabe nas duas linhas"),
             qPrintable(m_boxes->messages.first()));
    QVERIFY(!QFile::exists(printedFile()));
}

void TestCheckWarnings::wordsDifferingFromTheAmount_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("words of another amount") << QVariant("Cem Reais.") << "Gravado: (Cem Reais.)";
    // A null field counts as differing from the computed words and is shown as "(vazio)", not as
    // an empty pair of brackets.
    QTest::newRow("no words") << QVariant() << "Gravado: (vazio)";
}

// The stored pair of a check whose words are not those of its amount: the window says so above
// the preview, printing asks first, and the button writes the computed words into the record.
void TestCheckWarnings::wordsDifferingFromTheAmount()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QStringList questions;
    bool answer = false;
    // The handler captures answer by reference, so setting it to true further down changes the
    // reply to the next question without installing another handler.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        questions << text;
        return answer;
    });
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, {{"Valor", 250.0}, {"ValorExtenso", stored}, {"Nominal", "Fulano"}}));
    auto *notice = window.findChild<QLabel *>("avisoExtenso");
    QVERIFY(notice->isVisible());
    // geometry() counts from the widget's parent, so the two edges can be compared only while the
    // notice and the preview share one parent.
    QVERIFY(notice->geometry().bottom() <= window.findChild<CheckPreview *>()->geometry().top());
    QVERIFY2(notice->text().contains(shown) &&
                 notice->text().contains("Calculado: (Duzentos e Cinquenta Reais.)"),
             qPrintable(notice->text()));
    // Black text has a red part of 0, so this asks for a colour that stands out without fixing the
    // exact shade.
    QCOMPARE(notice->palette().color(notice->foregroundRole()).red() > 100, true);

    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains("R$ 250,00") && questions.first().contains("difere"),
             qPrintable(questions.first()));
    QVERIFY(!QFile::exists(printedFile()));
    answer = true;
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(questions.size(), 2);
    QVERIFY(QFileInfo(printedFile()).size() > 0);
    // The file goes away so that the check at the end proves the last click wrote a new one.
    QVERIFY(QFile::remove(printedFile()));

    QTest::mouseClick(button(&window, "Usar o valor por extenso calculado"), Qt::LeftButton);
    // A cursor of the test's own reads the table again, which shows that the words were stored in
    // it and not just changed in the window. The payee is read as well, to see that the other
    // field was left alone.
    TableCursor checks("TblChEmitido.db");
    QVERIFY(checks.open() && checks.last());
    QCOMPARE(checks.value("ValorExtenso").toString(), QString("Duzentos e Cinquenta Reais."));
    QCOMPARE(checks.value("Nominal").toString(), QString("Fulano"));
    QVERIFY(!notice->isVisible());
    // The helper still finds the button after it is hidden, so its visibility can be asked for.
    QVERIFY(!button(&window, "Usar o valor por extenso calculado")->isVisible());
    QVERIFY(item(window.document(), "(Duzentos e Cinquenta Reais.)"));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // The count stays at 2: once stored and computed words agree, printing goes ahead without
    // asking.
    QCOMPARE(questions.size(), 2);
    QVERIFY(QFileInfo(printedFile()).size() > 0);
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

// The question's own box, answered by Return as a hurried user would: nothing is printed.
void TestCheckWarnings::confirmationDefaultsToNo()
{
    // With no handler installed the real message box opens, and its default button can be tested.
    Application::instance()->setQuestionHandler(nullptr);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, {{"Valor", 250.0}, {"ValorExtenso", "Cem Reais."}}));
    QString asked;
    QTimer answer;
    // The click on "Imprimir" does not return while the box is open, so the box must be answered
    // from a timer that runs in the box's own event loop. It polls every 10 ms until the box is
    // visible.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the key is sent, so the timer cannot answer a second time.
        answer.stop();
        asked = box->text();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(10);
    // If the box is not answered within 20 seconds, whatever modal window is open is closed, so
    // the test ends with a failure instead of hanging. The timer is tied to the window and dies
    // with it.
    QTimer::singleShot(20000, &window, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY2(asked.contains("difere"), qPrintable(asked));
    QVERIFY(!QFile::exists(printedFile()));
}

void TestCheckWarnings::amountsACheckCannotCarry_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -50.0;
    // Rounded to cents this is 0,00, so it must be refused like zero although the stored number is
    // positive.
    QTest::newRow("less than a cent") << 0.004;
    // One cent above the largest amount accepted, 999.999,99.
    QTest::newRow("above 999.999,99") << 1000000.0;
}

void TestCheckWarnings::amountsACheckCannotCarry()
{
    QFETCH(double, amount);
    TFrmImprimeCheque window;
    // The record has no words in it. For an amount that can be printed this would bring up the
    // notice, as in the row "no words" above.
    QVERIFY(openOn(&window, {{"Valor", amount}, {"Nominal", "Fulano"}}));
    const QString reason = "O valor do cheque deve ser maior que zero e de no máximo R$ 999.999,99";
    QVERIFY2(labels(&window).contains(reason), qPrintable(labels(&window)));
    // Nothing to compare the words with.
    QVERIFY(!window.findChild<QLabel *>("avisoExtenso")->isVisible());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains(reason), qPrintable(m_boxes->messages.first()));
    QVERIFY(!QFile::exists(printedFile()));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestCheckWarnings::textsPastTheirBoxesStopPrinting_data()
{
    // A field's box widened or the whole form moved in "Ajustar posições…": the box, its column
    // (left, top, width, font) and the value typed; what the window then names.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // The names of the boxes are campo, the field's number and the column's number, so campo1_2 is
    // the width of field 1 and campo3_2 the width of field 3.
    QTest::newRow("first words line widened past the paper")
        << "campo1_2"
        << "150"
        << "O campo \"Extenso, 1ª linha\" passa da borda do papel.";
    QTest::newRow("offset of 15 pushing the words line out")
        << "deslocamentoHorizontal"
        << "15"
        << "O campo \"Extenso, 1ª linha\" passa da borda do papel.";
    QTest::newRow("amount moved to the check's edge")
        << "campo0_0"
        << "160"
        << "O campo \"Valor\" passa da borda do papel.";
    QTest::newRow("payee too narrow for its text")
        << "campo3_2"
        << "8"
        << "O texto de \"Nominal a\" não cabe na largura do campo";
}

// What the calibration window makes of the check is told there and in the print window, and
// stops the printing with the field named.
void TestCheckWarnings::textsPastTheirBoxesStopPrinting()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // The check has no problems on the layout it opens with, so whatever is named later comes from
    // the typed value.
    QVERIFY(CheckPage::problems(window.check(), window.layout()).isEmpty());
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    auto *value = adjust->findChild<QDoubleSpinBox *>(box);
    value->setFocus();
    // Selecting everything first makes the typed number replace the old value instead of being
    // added to it.
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, typed);
    // Read before OK is pressed: the notice must follow the value while it is being typed.
    const QString told = adjust->findChild<QLabel *>("aviso")->text();
    QVERIFY2(told.contains(named), qPrintable(told));
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // OK accepts the layout in spite of the problem. It is the print window that then shows the
    // warning and refuses to print.
    QVERIFY2(labels(&window).contains(named), qPrintable(labels(&window)));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains(named) &&
                 m_boxes->messages.first().contains("nada foi impresso"),
             qPrintable(m_boxes->messages.first()));
    QVERIFY(!QFile::exists(printedFile()));
}

QTEST_MAIN(TestCheckWarnings)
#include "tst_checkwarnings.moc"
