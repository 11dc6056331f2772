// The check printing window and its calibration window, driven through their buttons and boxes,
// printing on the application's printer set to a PDF file.
#include "CheckRecords.h"
#include "DataFixture.h"
#include "PdfWords.h"
#include "TableContents.h"
#include "checkprint/CheckLayoutFile.h"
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
#include <QPrinter>
#include <QPushButton>

namespace {

using CheckRecords::FullCheck;
using CheckRecords::Record;

// The button showing text (its key's mark left out).
QPushButton *button(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (QString(b->text()).remove('&') == text)
            return b;
    }
    qFatal("no button %s", qPrintable(text));
}

// Every label's text, one after the other.
QString labels(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts.join('|');
}

// The first text item on the page with that text.
const ReportItem *item(const ReportDocument &document, const QString &text)
{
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
    do {
        w = w->nextInFocusChain();
        if (w->window() != window || !w->isVisibleTo(window) ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        auto *pushButton = qobject_cast<QAbstractButton *>(w);
        stops << (w->objectName().isEmpty() && pushButton ? QString(pushButton->text()).remove('&')
                                                          : w->objectName());
    } while (w != window);
    return stops;
}

} // namespace

Q_DECLARE_METATYPE(Record)

class TestFrmImprimeCheque : public DataFixture
{
    Q_OBJECT

private slots:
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

private:
    // Opens the window on a check of Bradesco (code 237) written to the table, as the
    // issued-check window does, with the application's printer writing to printedFile().
    bool openOn(TFrmImprimeCheque *window, const Record &record);
    // A file of each test's own.
    QString printedFile() const
    {
        return m_out.filePath(
            QString("%1-%2.pdf").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    QTemporaryDir m_out;
};

void TestFrmImprimeCheque::cleanupTestCase()
{
    Application::instance()->printer()->setOutputFileName(QString());
}

bool TestFrmImprimeCheque::openOn(TFrmImprimeCheque *window, const Record &record)
{
    QPrinter *printer = Application::instance()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printedFile());
    TableContents::fill("TblBanco.DB", {{{"Codigo", 237}, {"Nome", "Bradesco"}}});
    TableContents::fill("TblChEmitido.db", {record});
    TableCursor checks("TblChEmitido.db");
    if (!checks.open() || !checks.last() || !window->prepare(&checks))
        return false;
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

void TestFrmImprimeCheque::nothingToPrint_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty table") << false << "Não há cheque para imprimir.";
    QTest::newRow("check without amount") << true << "O cheque não tem valor; nada foi impresso.";
}

void TestFrmImprimeCheque::nothingToPrint()
{
    QFETCH(bool, withRecord);
    QFETCH(QString, message);
    if (withRecord)
        TableContents::fill("TblChEmitido.db", {{{"Nominal", "Fulano"}}});
    TableCursor checks("TblChEmitido.db");
    QVERIFY(checks.open());
    TFrmImprimeCheque window;
    QVERIFY(!window.prepare(&checks));
    QCOMPARE(m_boxes->messages, QStringList{message});
    QVERIFY(!QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::printsTheCheckOnTheCurrentPrinter()
{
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

    const QPageLayout chosen = Application::instance()->printer()->pageLayout();
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    // The check's own paper is for the check only.
    QVERIFY(Application::instance()->printer()->pageLayout().isEquivalentTo(chosen));
    QSizeF page;
    const QList<PdfWords::Word> words = PdfWords::read(printedFile(), &page);
    QVERIFY2(qAbs(page.width() - 175) < 0.1 && qAbs(page.height() - 80) < 0.1,
             qPrintable(QString("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(words.first().text, QString("#1.500,00#"));
    QVERIFY(qAbs(words.first().box.left() - 131.5) < 0.5);
    QVERIFY(qAbs(words.first().box.top() - 2.9) < 0.5);
    QVERIFY(!PdfWords::joined(words).contains("Valor"));
    QVERIFY(m_boxes->errors.isEmpty() && m_boxes->messages.isEmpty());
}

void TestFrmImprimeCheque::failedPdfIsReported_data()
{
    // A file inside a plain file cannot be made whoever the user is; a link to a device that
    // takes no byte is a full disk.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("reasons");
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
    QFile plain(out.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString target = out.filePath("plain/cheque.pdf");
    if (place == "full") {
        target = out.filePath("cheque.pdf");
        QVERIFY(QFile::link("/dev/full", target));
    }
    Application::instance()->printer()->setOutputFileName(target);
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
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
    printer->setOutputFileName(QString());
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    const QString target = m_out.filePath(QString("escolhido-%1.pdf").arg(chosen));
    QString offered;
    bool asked = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        asked = true;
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
        QCOMPARE(dialog->selectedFiles(), QStringList{target});
        static_cast<QDialog *>(dialog)->accept();
    });
    answer.start(10);
    QTimer::singleShot(20000, &window, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(offered, QString("Cheque.pdf"));
    QCOMPARE(QFileInfo(target).size() > 0, chosen);
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer->outputFileName(), QString());
    QVERIFY(printer->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(printer->printerState(), QPrinter::Idle);
}

void TestFrmImprimeCheque::payeeWarning_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("payee");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    QTest::newRow("above 100 without payee, not printed") << 100.01 << "" << false << true << false;
    QTest::newRow("above 100 without payee, printed anyway") << 150.0 << "" << true << true << true;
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
    Application::instance()->setQuestionHandler([&](const QString &text) {
        questions << text;
        return answer;
    });
    TFrmImprimeCheque window;
    QVERIFY(
        openOn(&window,
               {{"Valor", amount}, {"ValorExtenso", ValorPorExtenso(amount)}, {"Nominal", payee}}));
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
    QVERIFY(openOn(&window,
                   {{"Valor", 5.0}, {"ValorExtenso", QString("QUINHENTOS MIL ").repeated(13)}}));
    QVERIFY(labels(&window).contains("O valor por extenso não cabe nas duas linhas do cheque."));
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("não cabe nas duas linhas"),
             qPrintable(m_boxes->messages.first()));
    QVERIFY(!QFile::exists(printedFile()));
}

void TestFrmImprimeCheque::testSheetOnPlainPaper()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTest::mouseClick(button(&window, "Imprimir teste em papel comum"), Qt::LeftButton);
    const QString text = PdfWords::joined(PdfWords::read(printedFile()));
    QVERIFY2(text.contains("Nominal a") && text.contains("Faixa magnética") &&
                 text.contains("170") && !text.contains("Fulano"),
             qPrintable(text));
}

// Each button and box is reached with its Alt key; the test sheet is printed from the keyboard.
void TestFrmImprimeCheque::keysReachTheControls()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("deslocamentoHorizontal"));
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("deslocamentoVertical"));
    QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(QFileInfo(printedFile()).size() > 0);
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(!window.isVisible());
}

// Tab goes through each window as it reads, top to bottom and left to right; the preview,
// always wholly in view, is no stop.
void TestFrmImprimeCheque::tabGoesAsTheWindowsRead()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QCOMPARE(tabStops(&window),
             QStringList({"deslocamentoHorizontal", "deslocamentoVertical", "Imprimir",
                          "Imprimir teste em papel comum", "Ajustar posições…", "Fechar"}));

    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust);
    QStringList expected;
    for (int field = 0; field < CheckLayout::FieldCount; ++field) {
        for (int column = 0; column < 4; ++column)
            expected << QString("campo%1_%2").arg(field).arg(column);
    }
    adjust->findChild<QComboBox *>()->setObjectName("papel");
    const QStringList stops = tabStops(adjust);
    QCOMPARE(stops.mid(0, expected.size()), expected);
    const QStringList rest = stops.mid(expected.size());
    QCOMPARE(rest.first(), QString("papel"));
    QVERIFY2(rest.indexOf("deslocamentoHorizontal") < rest.indexOf("deslocamentoVertical") &&
                 rest.indexOf("deslocamentoVertical") < rest.indexOf("leiauteProprio") &&
                 rest.indexOf("leiauteProprio") < rest.indexOf("Restaurar padrão") &&
                 rest.indexOf("Restaurar padrão") < rest.indexOf("OK"),
             qPrintable(rest.join(", ")));
    adjust->reject();
}

void TestFrmImprimeCheque::offsetKeptForTheNextCheck()
{
    {
        TFrmImprimeCheque window;
        QVERIFY(openOn(&window, FullCheck));
        auto *horizontal = window.findChild<QDoubleSpinBox *>("deslocamentoHorizontal");
        auto *vertical = window.findChild<QDoubleSpinBox *>("deslocamentoVertical");
        for (int step = 0; step < 7; ++step)
            QTest::keyClick(horizontal, Qt::Key_Up);
        QTest::keyClick(vertical, Qt::Key_Down);
        QCOMPARE(window.layout().offset, QPointF(3.5, -0.5));
        const ReportItem *amount = item(window.document(), "#1.500,00#");
        QVERIFY(amount);
        QCOMPARE(amount->rect.topLeft(), QPointF(131.5 + 3.5, 2.9 - 0.5));
    }
    TFrmImprimeCheque next;
    QVERIFY(openOn(&next, {{"Valor", 10.0}}));
    QCOMPARE(next.layout().offset, QPointF(3.5, -0.5));
    QCOMPARE(next.findChild<QDoubleSpinBox *>("deslocamentoHorizontal")->value(), 3.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmImprimeCheque::adjustingPositions()
{
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    auto *adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust && adjust->isVisible());
    // The amount's left edge, stepped up by 1 mm: the preview follows at once.
    auto *amountLeft = adjust->findChild<QDoubleSpinBox *>("campo0_0");
    QTest::keyClick(amountLeft, Qt::Key_Up);
    QTest::keyClick(amountLeft, Qt::Key_Up);
    const ReportItem *moved = item(adjust->document(), "#1.500,00#");
    QVERIFY(moved);
    QCOMPARE(moved->rect.left(), 132.5);
    QVERIFY2(item(adjust->document(), "Valor"), "the field's name is shown over its box");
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
    CheckLayoutFile file;
    QString error;
    QVERIFY(file.load(&error));
    QVERIFY(file.hasOwnLayout(237));
    QCOMPARE(file.layoutFor(237).fields[CheckLayout::Amount].left, 132.5);
    QCOMPARE(file.layoutFor(1), CheckLayout::standard());

    // "Restaurar padrão" puts the standard positions back; cancelling keeps what was there.
    QTest::mouseClick(button(&window, "Ajustar posições…"), Qt::LeftButton);
    QTRY_VERIFY(window.findChildren<TFrmAjustaPosicoes *>().size() == 1);
    adjust = window.findChild<TFrmAjustaPosicoes *>();
    QVERIFY(adjust->findChild<QCheckBox *>("leiauteProprio")->isChecked());
    // On an A4 sheet the check sits centred across the top.
    auto *paper = adjust->findChild<QComboBox *>();
    paper->setFocus();
    QTest::keyClick(paper, Qt::Key_Down);
    QCOMPARE(adjust->layout().sheet, CheckLayout::Sheet::A4);
    QCOMPARE(adjust->document().page.pageSize().id(), QPageSize::A4);
    QCOMPARE(item(adjust->document(), "#1.500,00#")->rect.left(), 132.5 + 17.5);
    QTest::mouseClick(button(adjust, "Restaurar padrão"), Qt::LeftButton);
    QCOMPARE(adjust->layout(), CheckLayout::standard());
    adjust->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(window.layout().fields[CheckLayout::Amount].left, 132.5);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestFrmImprimeCheque::damagedLayoutsFileStillPrints()
{
    {
        QFile damaged(CheckLayoutFile::path());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ não é JSON");
    }
    TFrmImprimeCheque window;
    QVERIFY(openOn(&window, FullCheck));
    QCOMPARE(m_boxes->errors.size(), 1);
    QCOMPARE(window.layout(), CheckLayout::standard());
    QTest::mouseClick(button(&window, "Imprimir"), Qt::LeftButton);
    QVERIFY(QFile::exists(printedFile()));
}

QTEST_MAIN(TestFrmImprimeCheque)
#include "tst_frmimprimecheque.moc"
