// The check printing window and its calibration window, driven through their buttons and boxes,
// printing on the application's printer set to a PDF file.
#include "CheckRecords.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "TableContents.h"
#include "checkprint/CheckLayoutFile.h"
#include "checkprint/CheckPage.h"
#include "checkprint/CheckPreview.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"
#include "core/ValorPorExtenso.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>

namespace {

using CheckRecords::FullCheck;
using CheckRecords::Record;

// The button showing text (its key's mark left out).
QPushButton *button(QWidget *window, const QString &text)
{
    // findChildren goes down through every level and also returns hidden buttons and those of
    // child windows, such as an open calibration window. The first match wins.
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        // remove() changes the string it is called on, so a copy is made of the text.
        if (QString(b->text()).remove('&') == text)
            return b;
    }
    // qFatal ends the program, so callers can use the result without a null check.
    qFatal("no button %s", qPrintable(text));
}

// Every label's text, one after the other.
QString labels(QWidget *window)
{
    // Hidden labels and those of child windows are included, so finding a text here does not prove
    // that it is visible; tests that need this look at the label itself. The bar between texts
    // keeps a search from matching across two labels.
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts.join('|');
}

// Where the word of that text begins on the printed page, in millimetres; (-1, -1) when the PDF
// holds no such word.
QPointF printedAt(const QString &pdf, const QString &text)
{
    // The search goes word by word, so the text must hold no blank, as "#1.500,00#" and "Fulano".
    // With several equal words the first one found counts.
    for (const PdfWords::Word &word : PdfWords::read(pdf)) {
        if (word.text == text)
            return word.box.topLeft();
    }
    return QPointF(-1, -1);
}

// The first text item on the page with that text.
const ReportItem *item(const ReportDocument &document, const QString &text)
{
    // The returned pointer leads into the document's own list: it is good while that document
    // exists and its items are not rebuilt. After a change in the window the item has to be looked
    // up again. The document needs at least one page.
    for (const ReportItem &i : document.pages.first().items) {
        if (i.kind == ReportItem::Kind::Text && i.text == text)
            return &i;
    }
    return nullptr;
}

// What Tab stops at in window, in order, from its first stop: each stop's name, or its text.
QStringList tabStops(QWidget *window)
{
    QStringList stops;
    QWidget *w = window;
    // The focus chain is a ring, so the walk ends when it comes back to the window itself. A
    // continue in a do-while loop goes to the condition at the bottom, so skipped widgets cannot
    // make it run past the end.
    do {
        w = w->nextInFocusChain();
        // Left out are widgets of other windows, hidden ones, those Tab does not stop at, and
        // those that pass their focus on to another widget, which would otherwise be listed beside
        // it.
        if (w->window() != window || !w->isVisibleTo(window) ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        auto *pushButton = qobject_cast<QAbstractButton *>(w);
        // The object name comes first, and a button without one is known by its text. Any other
        // widget without a name gives an empty entry.
        stops << (w->objectName().isEmpty() && pushButton ? QString(pushButton->text()).remove('&')
                                                          : w->objectName());
    } while (w != window);
    return stops;
}

} // namespace

Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(QList<QPointF>)

class TestFrmImprimeCheque : public DataFixture
{
    Q_OBJECT

private slots:
    // Runs once after the last test, while m_out still exists.
    void cleanupTestCase();
    void nothingToPrint_data();
    void nothingToPrint();
    void printsTheCheckOnTheCurrentPrinter();
    void failedPdfIsReported_data();
    void failedPdfIsReported();
    void pdfFileAskedWhenThePrinterNamesNone_data();
    void pdfFileAskedWhenThePrinterNamesNone();
    void payeeWarning_data();
    void payeeWarning();
    void wordsTooLongAreNotPrinted();
    void testSheetOnPlainPaper();
    void keysReachTheControls();
    void tabGoesAsTheWindowsRead();
    void offsetKeptForTheNextCheck();
    void adjustingPositions();
    void damagedLayoutsFileStillPrints();
    void layoutsFromTheFile_data();
    void layoutsFromTheFile();
    void typedOffsetsKeepTheirHalfMillimetre_data();
    void typedOffsetsKeepTheirHalfMillimetre();
    void wordsDifferingFromTheAmount_data();
    void wordsDifferingFromTheAmount();
    void confirmationDefaultsToNo();
    void amountsACheckCannotCarry_data();
    void amountsACheckCannotCarry();
    void ownLayoutUntickedGoes();
    void textsPastTheirBoxesStopPrinting_data();
    void textsPastTheirBoxesStopPrinting();

private:
    // Opens the window on a check of Bradesco (code 237) written to the table, as the
    // issued-check window does, with the application's printer writing to printedFile().
    bool openOn(TFrmImprimeCheque *window, const Record &record);
    // A file of each test's own.
    QString printedFile() const
    {
        // The data row's name is part of the file's name, as in "payeeWarning-100 without
        // payee.pdf", so a check that no file exists cannot be upset by another row's printing. A
        // test without rows gets an empty second part. A row's name must not hold a slash, which
        // would point into a folder that does not exist.
        return m_out.filePath(
            QString("%1-%2.pdf").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    // One folder serves the whole run and is deleted with the test object.
    QTemporaryDir m_out;
    // The checks the window of openOn prints from, as the issued-check window's table.
    std::unique_ptr<TableCursor> m_checks;
};

void TestFrmImprimeCheque::cleanupTestCase()
{
    // The printer belongs to the application and is shared by the tests, so it is left without a
    // file name instead of pointing into a folder about to be deleted.
    Application::instance()->printer()->setOutputFileName(QString());
}

// Returns false when the table cannot be opened, has no last record or the window refuses the
// check. The caller keeps the window and must let it go before calling this again, because the
// cursor it prints from is replaced here.
bool TestFrmImprimeCheque::openOn(TFrmImprimeCheque *window, const Record &record)
{
    // The printer is set before prepare(), so that the window opens with this printer and file
    // already chosen.
    QPrinter *printer = Application::instance()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printedFile());
    TableContents::fill("TblBanco.DB", {{{"Codigo", 237}, {"Nome", "Bradesco"}}});
    TableContents::fill("TblChEmitido.db", {record});
    // The cursor is kept in the fixture because the window goes on using it after this function
    // returns. Assigning a new one destroys the one before it.
    m_checks = std::make_unique<TableCursor>("TblChEmitido.db");
    if (!m_checks->open() || !m_checks->last() || !window->prepare(m_checks.get()))
        return false;
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

void TestFrmImprimeCheque::nothingToPrint_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty table") << false << "Não há cheque para imprimir.";
    // A record with no amount at all is refused before the window opens. A stored zero is another
    // case: that window does open, and amountsACheckCannotCarry covers it.
    QTest::newRow("check without amount") << true << "O cheque não tem valor; nada foi impresso.";
}

void TestFrmImprimeCheque::nothingToPrint()
{
    QFETCH(bool, withRecord);
    QFETCH(QString, message);
    if (withRecord)
        TableContents::fill("TblChEmitido.db", {{{"Nominal", "Fulano"}}});
    // Without a record the table is used as the fixture leaves it: it can be opened but holds no
    // check.
    TableCursor checks("TblChEmitido.db");
    QVERIFY(checks.open());
    TFrmImprimeCheque window;
    // prepare() reports the reason itself and returns false, so the caller has nothing to show but
    // must not open the window.
    QVERIFY(!window.prepare(&checks));
    QCOMPARE(m_boxes->messages, QStringList{message});
    QVERIFY(!QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::printsTheCheckOnTheCurrentPrinter()
{
    // The positions are read back from the PDF with pdftotext. Without it the test is skipped, not
    // failed.
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QCOMPARE(window.windowTitle(), QString("Corvala 1.0 Impressão de Cheque"));
    const QString shown = labels(&window);
    QVERIFY2(shown.contains("Leiaute: padrão, para todos os bancos") &&
                 shown.contains("Impressora: arquivo PDF " + printedFile()),
             qPrintable(shown));
    // The preview holds what is printed.
    QVERIFY(item(window.document(), "#1.500,00#"));

    // A copy taken before printing, to compare with the printer's layout afterwards.
    const QPageLayout chosen = Application::instance()->printer()->pageLayout();
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // The check's own paper is for the check only.
    QVERIFY(Application::instance()->printer()->pageLayout().isEquivalentTo(chosen));
    QSizeF page;
    const QList<PdfWords::Word> words = PdfWords::read(printedFile(), &page);
    // The page must have the size of the check itself, 175 x 80 mm, whatever paper the printer was
    // set to. The tolerance of 0.1 mm leaves room for rounding to PDF units.
    QVERIFY2(qAbs(page.width() - 175) < 0.1 && qAbs(page.height() - 80) < 0.1,
             qPrintable(QString("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(words.first().text, QString("#1.500,00#"));
    // The amount's standard place is 131.5 mm from the left and 2.9 mm from the top. Half a
    // millimetre is allowed, since the box reported for a word need not start exactly where the
    // field does.
    QVERIFY(qAbs(words.first().box.left() - 131.5) < 0.5);
    QVERIFY(qAbs(words.first().box.top() - 2.9) < 0.5);
    // The fields' names appear in the calibration preview and on the test sheet, but must not be
    // printed on a real check.
    QVERIFY(!PdfWords::joined(words).contains("Valor"));
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

void TestFrmImprimeCheque::failedPdfIsReported_data()
{
    // A file inside a plain file cannot be made whoever the user is; a link to a device that
    // takes no byte is a full disk.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("reasons");
    // The system's reason comes in the language of the machine, so each row gives a piece of the
    // English and one of the Portuguese text, and either will do.
    QTest::newRow("inside a plain file") << "plain" << QStringList{"Not a directory", "diretório"};
#ifdef Q_OS_LINUX
    QTest::newRow("full disk") << "full" << QStringList{"No space", "espaço"};
#endif
}

void TestFrmImprimeCheque::failedPdfIsReported()
{
    QFETCH(QString, place);
    QFETCH(QStringList, reasons);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTemporaryDir out;
    // An empty plain file takes the place where the target path needs a folder, so creating
    // "plain/cheque.pdf" fails.
    QFile plain(out.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString target = out.filePath("plain/cheque.pdf");
    if (place == "full") {
        target = out.filePath("cheque.pdf");
        // The link carries a .pdf name but leads to /dev/full, which can be opened and then
        // refuses what is written. This tests a failure while writing, where the other row fails
        // on opening.
        QVERIFY(QFile::link("/dev/full", target));
    }
    // Set after openOn, which would otherwise put its own file name back.
    Application::instance()->printer()->setOutputFileName(target);
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // Exactly one box, and among the errors: the message must give both the file and the system's
    // reason, as the next lines check.
    QCOMPARE(m_boxes->errors.size(), 1);
    const QString error = m_boxes->errors.first();
    QVERIFY2(error.startsWith("Não foi possível imprimir o cheque: "), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
    QVERIFY2(error.contains(reasons.at(0)) || error.contains(reasons.at(1)), qPrintable(error));
}

void TestFrmImprimeCheque::pdfFileAskedWhenThePrinterNamesNone_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

// The printer setup's "Arquivo PDF" names no file: printing asks where the check goes and writes
// it there, and the printer stays as the printer setup left it, with no file and its own paper,
// for the listings printed next.
void TestFrmImprimeCheque::pdfFileAskedWhenThePrinterNamesNone()
{
    QFETCH(bool, chosen);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QPrinter *printer = Application::instance()->printer();
    // An empty name turns printing to a file off, so the PDF format is set again after it and not
    // before.
    printer->setOutputFileName(QString());
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Letter differs from the check's 175 x 80 mm, so if the check's paper were left on the
    // printer the comparison at the end would show it.
    printer->setPageSize(QPageSize(QPageSize::Letter));
    // The flag becomes 1 or 0 in the name, "escolhido-1.pdf" or "escolhido-0.pdf", so the
    // cancelled row cannot find the file made by the other one.
    const QString target = m_out.filePath(QString("escolhido-%1.pdf").arg(chosen));
    QString offered;
    bool asked = false;
    QTimer answer;
    // Printing waits inside the file dialog, so the dialog has to be answered from a timer running
    // in its event loop. The timer polls every 10 ms and does nothing until the file dialog is the
    // active modal window.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        asked = true;
        // Read before anything is typed, this is the name the dialog proposes.
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (!chosen) {
            dialog->reject();
            return;
        }
        // The user goes to the folder and types the file's name. QFileDialog::selectFile would
        // leave the name box as it is once the box has the focus, which the dialog gets when the
        // window system activates it, sometimes before this runs and sometimes after; a whole
        // path typed there selects each folder on the way in the list, which then counts
        // instead of the typed name.
        dialog->setDirectory(QFileInfo(target).absolutePath());
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, QFileInfo(target).fileName());
        // Confirms that the dialog really took folder and name together before it is accepted. A
        // failed check in this function leaves only the function, and the dialog is then closed by
        // the 20-second timer.
        QCOMPARE(dialog->selectedFiles(), QStringList{target});
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    answer.start(10);
    // A way out if the dialog is not answered: the modal window is closed after 20 seconds and the
    // click below returns.
    QTimer::singleShot(20000, &window, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(offered, QString("Cheque.pdf"));
    // The size of a file that does not exist is 0, so one comparison serves both rows: a written
    // file when chosen, none when cancelled.
    QCOMPARE(QFileInfo(target).size() > 0, chosen);
    QVERIFY(m_boxes->errors.isEmpty());
    // The name chosen for this check must not stay on the printer, or the next listing would be
    // written over the check.
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer->outputFileName(), QString());
    QVERIFY(printer->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    // Idle means that no print job was left open, also after cancelling.
    QCOMPARE(printer->printerState(), QPrinter::Idle);
}

void TestFrmImprimeCheque::payeeWarning_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    // With 100.01 the limit is passed by one cent. The next row gives the other answer to the same
    // question, so the two show that the answer alone decides whether a file is made.
    QTest::newRow("above 100 without payee, not printed") << 100.01 << "" << false << true << false;
    QTest::newRow("above 100 without payee, printed anyway") << 150.0 << "" << true << true << true;
    // The limit itself is still allowed without a payee: the question is for amounts above 100,00.
    QTest::newRow("100 without payee") << 100.0 << "" << false << false << true;
    // Stored unrounded by another program, it is R$ 100,00 as shown and printed.
    QTest::newRow("100,004 without payee") << 100.004 << "" << false << false << true;
    QTest::newRow("above 100 with payee") << 150.0 << "Fulano" << false << false << true;
}

void TestFrmImprimeCheque::payeeWarning()
{
    QFETCH(double, amount);
    QFETCH(QString, payee);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    QStringList questions;
    // The texts are collected in order and the row's answer is given at once, so the test can
    // count the questions and read what they said.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        questions << text;
        return answer;
    });
    TFrmImprimeCheque window;
    // Matching words are stored with the amount. Otherwise the question about differing words
    // would come in as well and spoil the count.
    QVERIFY(openOn(
        &window, {{"Valor", amount},
                  {"ValorExtenso", ValorPorExtenso(Money::fromDouble(amount)).value_or(QString())},
                  {"Nominal", payee}}));
    // The warning stands in the window under the same condition that brings the question, so one
    // column of the data serves both checks.
    QCOMPARE(labels(&window).contains("Cheque acima de R$ 100,00 sem nominal."), asked);
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY2(questions.first().contains("R$ 100,00"), qPrintable(questions.first()));
    QCOMPARE(QFile::exists(printedFile()), printed);
}

void TestFrmImprimeCheque::wordsTooLongAreNotPrinted()
{
    TFrmImprimeCheque window;
    // 13 times 15 characters give 195, too long for the two lines. The amount is an ordinary 5,00,
    // so the refusal can only come from the words.
    QVERIFY(openOn(&window,
                   {{"Valor", 5.0}, {"ValorExtenso", QString("QUINHENTOS MIL ").repeated(13)}}));
    QVERIFY(labels(&window).contains("O valor por extenso não cabe nas duas linhas do cheque."));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("não cabe nas duas linhas"),
             qPrintable(m_boxes->messages.first()));
    // Refusing must happen before the printer is started, since starting it would already create
    // the file.
    QVERIFY(!QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::testSheetOnPlainPaper()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTest::mouseClick(button(&window, "Imprimir teste em papel comum"), Qt::LeftButton);
    // "Nominal a" is two words in the PDF, so the words are joined before searching.
    const QString text = PdfWords::joined(PdfWords::read(printedFile()));
    // The sheet must carry the fields' names but nothing of the check at hand. The payee's name
    // stands for that data.
    QVERIFY2(text.contains("Nominal a") && text.contains("Faixa magnética") &&
                 text.contains("170") && !text.contains("Fulano"),
             qPrintable(text));
}

// Each button and box is reached with its Alt key; the test sheet is printed from the keyboard.
void TestFrmImprimeCheque::keysReachTheControls()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // Shortcuts work only in the active window, so the keys must not be sent before it is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("deslocamentoHorizontal"));
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("deslocamentoVertical"));
    QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
    // A button's shortcut presses it and releases it a moment later, so the result is awaited. The
    // focus changes above happen within the key press and can be compared at once.
    QTRY_VERIFY(QFileInfo(printedFile()).size() > 0);
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    // Alt+F is tried last because it closes the window.
    QTRY_VERIFY(!window.isVisible());
}

// Tab goes through each window as it reads, top to bottom and left to right; the preview,
// always wholly in view, is no stop.
void TestFrmImprimeCheque::tabGoesAsTheWindowsRead()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // The two offset boxes appear by object name, the buttons by their text without the key's
    // mark.
    QCOMPARE(tabStops(&window),
             QStringList({"deslocamentoHorizontal", "deslocamentoVertical", "Imprimir",
                          "Imprimir teste em papel comum", "Ajustar posições…", "Fechar"}));

    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust);
    QStringList expected;
    // Four boxes per field in the order left, top, width, font, so the list runs campo0_0 to
    // campo0_3, then campo1_0 and so on, row by row.
    for (int field = 0; field < CheckLayout::FieldCount; ++field) {
        for (int column = 0; column < 4; ++column)
            expected << QString("campo%1_%2").arg(field).arg(column);
    }
    // The paper box has no name of its own and would show up as an empty entry, so the test gives
    // it one.
    adjust->findChild<QComboBox *>()->setObjectName("papel");
    const QStringList stops = tabStops(adjust);
    QCOMPARE(stops.mid(0, expected.size()), expected);
    // After the fields only the relative order is checked, which leaves room for other stops
    // between the named ones.
    const QStringList rest = stops.mid(expected.size());
    QCOMPARE(rest.first(), QString("papel"));
    QVERIFY2(rest.indexOf("deslocamentoHorizontal") < rest.indexOf("deslocamentoVertical") &&
                 rest.indexOf("deslocamentoVertical") < rest.indexOf("leiauteProprio") &&
                 rest.indexOf("leiauteProprio") < rest.indexOf("Restaurar padrão") &&
                 rest.indexOf("Restaurar padrão") < rest.indexOf("OK"),
             qPrintable(rest.join(", ")));
    // Closes the calibration window without keeping anything.
    adjust->reject();
}

void TestFrmImprimeCheque::offsetKeptForTheNextCheck()
{
    {
        TFrmImprimeCheque window;
        // The inner block ends this window before the next openOn replaces the cursor it uses.
        QVERIFY(openOn(&window, FullCheck));
        auto *horizontal = window.findChild<QDoubleSpinBox *>("deslocamentoHorizontal");
        auto *vertical = window.findChild<QDoubleSpinBox *>("deslocamentoVertical");
        // Each key press is a step of 0.5 mm, so seven up make 3.5 and one down from zero makes
        // -0.5.
        for (int step = 0; step < 7; ++step)
            QTest::keyClick(horizontal, Qt::Key_Up);
        QTest::keyClick(vertical, Qt::Key_Down);
        QCOMPARE(window.layout().offset, QPointF(3.5, -0.5));
        const ReportItem *amount = item(window.document(), "#1.500,00#");
        QVERIFY(amount);
        // The preview moves with the offset: 131.5 + 3.5 is 135 mm from the left and 2.9 - 0.5 is
        // 2.4 mm from the top.
        QCOMPARE(amount->rect.topLeft(), QPointF(131.5 + 3.5, 2.9 - 0.5));
    }
    TFrmImprimeCheque next;
    QVERIFY(openOn(&next, {{"Valor", 10.0}}));
    // Nothing was printed and no OK was pressed in the first window, so the offset must have been
    // kept by the change itself.
    QCOMPARE(next.layout().offset, QPointF(3.5, -0.5));
    QCOMPARE(next.findChild<QDoubleSpinBox *>("deslocamentoHorizontal")->value(), 3.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmImprimeCheque::adjustingPositions()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    // The calibration window is a child of the print window and does not block: the click returns
    // with it open, so the test can work in it directly.
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust && adjust->isVisible());
    // The amount's left edge, stepped up by 1 mm: the preview follows at once.
    auto *amountLeft = adjust->findChild<QDoubleSpinBox *>("campo0_0");
    QTest::keyClick(amountLeft, Qt::Key_Up);
    QTest::keyClick(amountLeft, Qt::Key_Up);
    // Looked up after both key presses, because a change rebuilds what the preview shows. Two
    // steps of 0.5 mm take the left edge from 131.5 to 132.5.
    const ReportItem *moved = item(adjust->document(), "#1.500,00#");
    QVERIFY(moved);
    QCOMPARE(moved->rect.left(), 132.5);
    QVERIFY2(item(adjust->document(), "Valor"), "the field's name is shown over its box");
    // The print window works on its own layout until OK, so its preview has not moved yet.
    QCOMPARE(item(window.document(), "#1.500,00#")->rect.left(), 131.5);

    // Kept as Bradesco's own layout (code 237), leaving the one for every bank as it was.
    auto *own = adjust->findChild<QCheckBox *>("leiauteProprio");
    QVERIFY(own->isVisibleTo(adjust));
    QVERIFY2(own->text().contains("237"), qPrintable(own->text()));
    own->click();
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(item(window.document(), "#1.500,00#")->rect.left(), 132.5);
    QVERIFY2(labels(&window).contains("Leiaute: próprio do banco Bradesco (código 237)"),
             qPrintable(labels(&window)));
    // A separate object loads the file from disk, so what it holds was saved and is not just in
    // the window's memory.
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    QVERIFY(file.hasOwnLayout(237));
    QCOMPARE(file.layoutFor(237).fields[CheckLayout::Amount].left, 132.5);
    // Bank 1 has no layout of its own and gets the common one, which shows that saving for 237
    // left that one untouched.
    QCOMPARE(file.layoutFor(1), CheckLayout::standard());

    // "Restaurar padrão" puts the standard positions back; cancelling keeps what was there.
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    // A closed calibration window may live on until its deletion is carried out. Waiting until
    // there is just one keeps findChild from returning the old one.
    QTRY_VERIFY(window.findChildren<TFrmAjustaPosicoes *>().size() == 1);
    adjust = window.findChild<TFrmAjustaPosicoes *>();
    // Ticked on opening because the layout in force is the bank's own.
    QVERIFY(adjust->findChild<QCheckBox *>("leiauteProprio")->isChecked());
    // On an A4 sheet the check sits centred across the top.
    auto *paper = adjust->findChild<QComboBox *>();
    paper->setFocus();
    // Down moves the list to its next entry, the A4 sheet, just as a user at the keyboard would.
    QTest::keyClick(paper, Qt::Key_Down);
    QCOMPARE(adjust->layout().sheet, CheckLayout::Sheet::A4);
    QCOMPARE(adjust->document().page.pageSize().id(), QPageSize::A4);
    // An A4 sheet is 210 mm wide and the check 175, so half of the rest, 17.5 mm, is added on the
    // left: the amount stands at 150 mm.
    QCOMPARE(item(adjust->document(), "#1.500,00#")->rect.left(), 132.5 + 17.5);
    QTest::mouseClick(button(adjust, "Restaurar padrão"), Qt::LeftButton);
    // The whole layout is compared, so the paper chosen just before has to go back to the standard
    // as well.
    QCOMPARE(adjust->layout(), CheckLayout::standard());
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    // Both the A4 paper and the restored positions were tried in the calibration window only.
    // After Cancel the print window still has the 132.5 accepted earlier.
    QCOMPARE(window.layout().fields[CheckLayout::Amount].left, 132.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmImprimeCheque::damagedLayoutsFileStillPrints()
{
    {
        // The block ends the file object, which writes out and closes the file before the window
        // reads it.
        QFile damaged(CheckLayoutFile::path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ não é JSON");
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // The damage is told once when the window opens, and the standard layout then takes over, so a
    // bad file does not keep the check from being printed.
    QCOMPARE(m_boxes->errors.size(), 1);
    QCOMPARE(window.layout(), CheckLayout::standard());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY(QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::layoutsFromTheFile_data()
{
    // The layout for every bank as the file holds it; what the error box names (empty: no box);
    // where the amount and the payee are printed.
    QTest::addColumn<QByteArray>("common");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QPointF>("amountAt");
    QTest::addColumn<QPointF>("payeeAt");
    // The standard places of the amount and the payee. The rows add to them whatever shift should
    // survive from the file.
    const QPointF amount(131.5, 2.9);
    const QPointF payee(6.9, 22.8);
    QTest::newRow("good") << QByteArray(R"({"deslocamento": {"horizontal": 2, "vertical": 1}})")
                          << QStringList() << amount + QPointF(2, 1) << payee + QPointF(2, 1);
    // A valid number in JSON and in a double, but far outside the check, so the range has to be
    // tested and not just whether a number was read.
    QTest::newRow("left far off the check")
        << QByteArray(R"({"campos": {"valor": {"esquerda": 1e308}}})")
        << QStringList{"Valor, esquerda", "usado o padrão, 131,5 mm"} << amount << payee;
    QTest::newRow("top above the check")
        << QByteArray(R"({"campos": {"valor": {"topo": -500}}})")
        << QStringList{"Valor, topo: -500 fora de 0 a 80 mm", "usado o padrão, 2,9 mm"} << amount
        << payee;
    QTest::newRow("font of 100 000 pt")
        << QByteArray(R"({"campos": {"valor": {"fonte": 100000}}})")
        << QStringList{"Valor, fonte", "6 a 24 pt", "usado o padrão, 11 pt"} << amount << payee;
    // The lower end of the font range, which is 6 to 24 pt as the row before shows.
    QTest::newRow("font too small to read")
        << QByteArray(R"({"campos": {"nominal": {"fonte": 2}}})")
        << QStringList{"Nominal a, fonte", "usado o padrão, 10 pt"} << amount << payee;
    QTest::newRow("payee width of 1e9")
        << QByteArray(R"({"campos": {"nominal": {"largura": 1e9}}})")
        << QStringList{"Nominal a, largura", "usado o padrão, 128,1 mm"} << amount << payee;
    // Each value is judged by itself: the horizontal 50 is replaced by 0 while the vertical -1 is
    // kept, so the amount is expected at 131.5 and 1.9 mm.
    QTest::newRow("offset of 50") << QByteArray(
                                         R"({"deslocamento": {"horizontal": 50, "vertical": -1}})")
                                  << QStringList{"deslocamento, horizontal: 50 fora de -20 a 20 mm",
                                                 "usado o padrão, 0 mm"}
                                  << amount + QPointF(0, -1) << payee + QPointF(0, -1);
    // The paper stays A4 and only the position on it goes back to the standard 17.5 mm, so the
    // amount is expected at 149 mm from the left.
    QTest::newRow("the check off the A4 sheet")
        << QByteArray(R"({"folha": "A4", "posicaoNaFolha": {"horizontal": 300}})")
        << QStringList{"posição na folha A4, horizontal", "usado o padrão, 17,5 mm"}
        << amount + QPointF(17.5, 0) << payee + QPointF(17.5, 0);
    // Quotes make this a text in JSON, so it is refused even though it reads as the standard
    // value.
    QTest::newRow("text for a number")
        << QByteArray(R"({"campos": {"valor": {"esquerda": "131,5"}}})")
        << QStringList{"Valor, esquerda: não é um número"} << amount << payee;
    // A list where a group is expected counts as one fault for the whole group, and every field
    // falls back to its standard.
    QTest::newRow("fields as a list")
        << QByteArray(R"({"campos": [1, 2]})") << QStringList{"campos: não é um grupo de valores"}
        << amount << payee;
    // An unknown paper falls back to the check's own, so nothing is shifted as it would be on A4.
    QTest::newRow("paper unknown")
        << QByteArray(R"({"folha": "carta"})") << QStringList{"papel: não é \"cheque\" nem \"A4\""}
        << amount << payee;
}

// Each value of the file out of its range or of the wrong kind is named in one box with the
// standard value used instead, and the check prints with that value.
void TestFrmImprimeCheque::layoutsFromTheFile()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    QFETCH(QByteArray, common);
    QFETCH(QStringList, named);
    QFETCH(QPointF, amountAt);
    QFETCH(QPointF, payeeAt);
    {
        QFile file(CheckLayoutFile::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The row's text becomes the layout for every bank. No bank has its own here, so code 237
        // uses it too. It is written before openOn, because the window reads the file when it is
        // prepared.
        file.write("{\"todosOsBancos\": " + common + "}");
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // One box however many values are wrong, and none for a good file.
    QCOMPARE(m_boxes->errors.size(), named.isEmpty() ? 0 : 1);
    for (const QString &part : named)
        QVERIFY2(m_boxes->errors.first().contains(part), qPrintable(m_boxes->errors.first()));
    // The window shows the offset that is printed.
    const QPointF offset = window.layout().offset;
    QCOMPARE(window.findChild<QDoubleSpinBox *>("deslocamentoHorizontal")->value(), offset.x());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    const QPointF printedAmount = printedAt(printedFile(), "#1.500,00#");
    const QPointF printedPayee = printedAt(printedFile(), "Fulano");
    // manhattanLength adds the distances across and down, so together they must stay under 0.5 mm.
    // A word that was not found comes back as (-1, -1) and fails here with that position in the
    // text.
    QVERIFY2((printedAmount - amountAt).manhattanLength() < 0.5,
             qPrintable(QString("amount at %1/%2").arg(printedAmount.x()).arg(printedAmount.y())));
    QVERIFY2((printedPayee - payeeAt).manhattanLength() < 0.5,
             qPrintable(QString("payee at %1/%2").arg(printedPayee.x()).arg(printedPayee.y())));
    // Values put back into their ranges must leave a check that can be printed, so no refusal is
    // expected.
    QVERIFY(m_boxes->messages.isEmpty());
}

void TestFrmImprimeCheque::typedOffsetsKeepTheirHalfMillimetre_data()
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
    // 0,3 is no multiple of the box's 0.5 mm step, so a typed value must not be rounded to it.
    QTest::newRow("0,3 down") << "deslocamentoVertical"
                              << "0,3" << QPointF(0, 0.3);
}

// An offset typed into its box, then printed by the key, without the box losing the focus.
void TestFrmImprimeCheque::typedOffsetsKeepTheirHalfMillimetre()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QPointF, moved);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // The first print, with no offset, gives the place to measure from. Comparing two printed
    // positions cancels any constant gap between a field's place and the box pdftotext reports.
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    const QPointF before = printedAt(printedFile(), "#1.500,00#");
    // Catches the (-1, -1) of a word not found, which would make the difference below meaningless.
    QVERIFY(before.x() > 0);
    // Without this the wait for a file with contents would be satisfied by the first print.
    QVERIFY(QFile::remove(printedFile()));

    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *offset = window.findChild<QDoubleSpinBox *>(box);
    offset->setFocus();
    QTest::keyClick(offset, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(offset, typed);
    // Only the number is typed and the unit stays, so the box reads "1,5 mm" for the first row.
    // This also shows that the comma was accepted as the decimal sign.
    QCOMPARE(offset->text(), typed + " mm");
    // The key does not take the focus out of the box, so the value must already be in the layout
    // while it is being typed, not when the box is left.
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(QFileInfo(printedFile()).size() > 0);
    const QPointF after = printedAt(printedFile(), "#1.500,00#");
    // At 0.05 mm this is much tighter than the other position checks, enough to notice a lost half
    // or tenth of a millimetre.
    QVERIFY2(
        ((after - before) - moved).manhattanLength() < 0.05,
        qPrintable(QString("moved %1/%2").arg(after.x() - before.x()).arg(after.y() - before.y())));
    QCOMPARE(window.layout().offset, moved);
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    // Printing by the key must also leave the offset in the file. Bank 237 has no layout of its
    // own here, so the common one is returned.
    QCOMPARE(file.layoutFor(237).offset, moved);
}

void TestFrmImprimeCheque::wordsDifferingFromTheAmount_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("words of another amount") << QVariant("Cem Reais.") << "Gravado: (Cem Reais.)";
    // An empty QVariant leaves the field null, and the window must still show that something is
    // missing.
    QTest::newRow("no words") << QVariant() << "Gravado: (vazio)";
}

// The stored pair of a check whose words are not those of its amount: the window says so above
// the preview, printing asks first, and the button writes the computed words into the record.
void TestFrmImprimeCheque::wordsDifferingFromTheAmount()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QStringList questions;
    bool answer = false;
    // Both variables are captured by reference: the texts pile up for counting, and the reply
    // follows whatever answer holds at the time of the question.
    Application::instance()->setQuestionHandler([&](const QString &text) {
        questions << text;
        return answer;
    });
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, {{"Valor", 250.0}, {"ValorExtenso", stored}, {"Nominal", "Fulano"}}));
    auto *notice = window.findChild<QLabel *>("avisoExtenso");
    QVERIFY(notice->isVisible());
    // Both geometries count from the parent, so the notice's bottom edge against the preview's top
    // edge tells that neither covers the other as long as they are siblings.
    QVERIFY(notice->geometry().bottom() <= window.findChild<CheckPreview *>()->geometry().top());
    QVERIFY2(notice->text().contains(shown) &&
                 notice->text().contains("Calculado: (Duzentos e Cinquenta Reais.)"),
             qPrintable(notice->text()));
    QCOMPARE(notice->palette().color(notice->foregroundRole()).red() > 100, true);

    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // The first try is answered with no: one question that names the amount, and no file.
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains("R$ 250,00") && questions.first().contains("difere"),
             qPrintable(questions.first()));
    QVERIFY(!QFile::exists(printedFile()));
    answer = true;
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(questions.size(), 2);
    QVERIFY(QFileInfo(printedFile()).size() > 0);
    // Removed so that the last print has to produce the file anew.
    QVERIFY(QFile::remove(printedFile()));

    QTest::mouseClick(button(&window, "Usar o valor por extenso calculado"), Qt::LeftButton);
    // The table is read through a second cursor, so the check does not rest on what the window
    // remembers.
    TableCursor checks("TblChEmitido.db");
    QVERIFY(checks.open() && checks.last());
    QCOMPARE(checks.value("ValorExtenso").toString(), QString("Duzentos e Cinquenta Reais."));
    QCOMPARE(checks.value("Nominal").toString(), QString("Fulano"));
    QVERIFY(!notice->isVisible());
    QVERIFY(!button(&window, "Usar o valor por extenso calculado")->isVisible());
    // The words are drawn between brackets, and the preview must already have the new ones before
    // anything is printed again.
    QVERIFY(item(window.document(), "(Duzentos e Cinquenta Reais.)"));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // Still two questions after the third click, since the stored words now match the amount.
    QCOMPARE(questions.size(), 2);
    QVERIFY(QFileInfo(printedFile()).size() > 0);
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

// The question's own box, answered by Return as a hurried user would: nothing is printed.
void TestFrmImprimeCheque::confirmationDefaultsToNo()
{
    // Removes any handler, so that the question is put in a real message box.
    Application::instance()->setQuestionHandler(nullptr);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, {{"Valor", 250.0}, {"ValorExtenso", "Cem Reais."}}));
    QString asked;
    QTimer answer;
    // The box holds up the click on "Imprimir", so this timer looks for it from within and answers
    // it. A box not yet visible is left for the next round, 10 ms later.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        asked = box->text();
        // Return presses the default button, so the box must name No as its default for the
        // hurried answer to be harmless.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(10);
    QTimer::singleShot(20000, &window, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // If no box ever came, asked is still empty and the test fails here.
    QVERIFY2(asked.contains("difere"), qPrintable(asked));
    QVERIFY(!QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::amountsACheckCannotCarry_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -50.0;
    // Positive as stored but 0,00 once rounded to cents, so it falls under the same refusal as
    // zero.
    QTest::newRow("less than a cent") << 0.004;
    QTest::newRow("above 999.999,99") << 1000000.0;
}

void TestFrmImprimeCheque::amountsACheckCannotCarry()
{
    QFETCH(double, amount);
    TFrmImprimeCheque window;
    // Unlike a check without an amount, these do open the window. The reason is shown there, and
    // pressing "Imprimir" repeats it in a message.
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

// A layout of a bank's own goes when "Somente para o banco" is unticked: what was adjusted then
// serves every bank.
void TestFrmImprimeCheque::ownLayoutUntickedGoes()
{
    CheckLayout own = CheckLayout::standard();
    // 120 instead of the standard 131.5 makes this layout easy to tell from the common one.
    own.fields[CheckLayout::Amount].left = 120;
    {
        CheckLayoutFile file;
        QString error;
        // The file is loaded before it is changed, so that saving adds the bank's layout to what
        // is already there.
        QVERIFY(file.load(&error));
        file.setOwnLayout(237, own);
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
    // The space bar toggles the box that has the focus.
    QTest::keyClick(ownBox, Qt::Key_Space);
    QVERIFY(!ownBox->isChecked());
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY2(labels(&window).contains("Leiaute: padrão, para todos os bancos"),
             qPrintable(labels(&window)));
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    QVERIFY(!file.hasOwnLayout(237));
    // Bank 1 never had a layout of its own, so getting the 120 mm one shows that the adjusted
    // layout replaced the common one and was not just dropped. Bank 237 then gets the same through
    // the common layout.
    QCOMPARE(file.layoutFor(1), own);
    QCOMPARE(file.layoutFor(237), own);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmImprimeCheque::textsPastTheirBoxesStopPrinting_data()
{
    // A field's box widened or the whole form moved in "Ajustar posições…": the box, its column
    // (left, top, width, font) and the value typed; what the window then names.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // Field 1 with column 2 is the width of the first words line. At 150 mm, added to its left
    // edge, it goes past the check's 175 mm.
    QTest::newRow("first words line widened past the paper")
        << "campo1_2"
        << "150"
        << "O campo \"Extenso, 1ª linha\" passa da borda do papel.";
    // 15 is within the offset's range of -20 to 20 mm, so the box accepts it and it is the
    // position on the paper that has to be caught.
    QTest::newRow("offset of 15 pushing the words line out")
        << "deslocamentoHorizontal"
        << "15"
        << "O campo \"Extenso, 1ª linha\" passa da borda do papel.";
    QTest::newRow("amount moved to the check's edge")
        << "campo0_0"
        << "160"
        << "O campo \"Valor\" passa da borda do papel.";
    // Here the box itself lies well on the paper. It is the payee's name that needs more than 8
    // mm, so the message is another one.
    QTest::newRow("payee too narrow for its text")
        << "campo3_2"
        << "8"
        << "O texto de \"Nominal a\" não cabe na largura do campo";
}

// What the calibration window makes of the check is told there and in the print window, and
// stops the printing with the field named.
void TestFrmImprimeCheque::textsPastTheirBoxesStopPrinting()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    // Starting from a check without problems makes sure that the field named later was put out of
    // place by this row.
    QVERIFY(CheckPage::problems(window.check(), window.layout()).isEmpty());
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    auto *value = adjust->findChild<QDoubleSpinBox *>(box);
    value->setFocus();
    // The old value is selected so that the typing replaces it.
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, typed);
    // The notice is read while the value is still in the box, before OK, since it is meant to
    // guide the adjusting.
    const QString told = adjust->findChild<QLabel *>("aviso")->text();
    QVERIFY2(told.contains(named), qPrintable(told));
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // OK is not refused: the layout is taken over, and the print window then carries the warning.
    QVERIFY2(labels(&window).contains(named), qPrintable(labels(&window)));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    // The message names the field and also states that nothing was printed, which the missing file
    // confirms.
    QVERIFY2(m_boxes->messages.first().contains(named) &&
                 m_boxes->messages.first().contains("nada foi impresso"),
             qPrintable(m_boxes->messages.first()));
    QVERIFY(!QFile::exists(printedFile()));
}

QTEST_MAIN(TestFrmImprimeCheque)
#include "tst_frmimprimecheque.moc"
