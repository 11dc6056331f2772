// The check printing window prints the check on the application's printer, set to a PDF file or
// asking for one, tells what stops it, prints the test sheet, and is worked from the keyboard.
#include "CheckWindowFixture.h"
#include "PdfWords.h"
#include "checkprint/UnitAjustaPosicoes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {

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

using CheckRecords::FullCheck;

class TestCheckPrinting : public CheckWindowFixture
{
    Q_OBJECT

private slots:
    void nothingToPrint_data();
    void nothingToPrint();
    void printsTheCheckOnTheCurrentPrinter();
    void failedPdfIsReported_data();
    void failedPdfIsReported();
    void pdfFileAskedWhenThePrinterNamesNone_data();
    void pdfFileAskedWhenThePrinterNamesNone();
    void testSheetOnPlainPaper();
    void keysReachTheControls();
    void tabGoesAsTheWindowsRead();
};

void TestCheckPrinting::nothingToPrint_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty table") << false << "Não há cheque para imprimir.";
    QTest::newRow("check without amount") << true << "O cheque não tem valor; nada foi impresso.";
}

void TestCheckPrinting::nothingToPrint()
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

void TestCheckPrinting::printsTheCheckOnTheCurrentPrinter()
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

void TestCheckPrinting::failedPdfIsReported_data()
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

void TestCheckPrinting::failedPdfIsReported()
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

void TestCheckPrinting::pdfFileAskedWhenThePrinterNamesNone_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("cancelled") << false;
}

// The printer setup's "Arquivo PDF" names no file: printing asks where the check goes and writes
// it there, and the printer stays as the printer setup left it, with no file and its own paper,
// for the listings printed next.
void TestCheckPrinting::pdfFileAskedWhenThePrinterNamesNone()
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

void TestCheckPrinting::testSheetOnPlainPaper()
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
void TestCheckPrinting::keysReachTheControls()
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
void TestCheckPrinting::tabGoesAsTheWindowsRead()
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

QTEST_MAIN(TestCheckPrinting)
#include "tst_checkprinting.moc"
