// The printer setup of the main window and a listing printed on the paper it chose.
#include "MainWindowFixture.h"

#include "TableContents.h"
#include "reportengine/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

// Opens the printer setup from its menu item, chooses a paper with the keyboard and looks at the
// printer that Application::instance() holds. That printer is shared, so each test first gives it
// a size other than the one it will choose: Legal before A5, Letter before A4. The second test
// follows the chosen paper further, through a listing's preview and its PDF export, to the page
// size that pdfinfo reads from the file.
class TestMainPrinter : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void printerSetup_data();
    void printerSetup();
    void listingPdfOnPaperOfSetup();
};

void TestMainPrinter::printerSetup_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QPageSize::PageSizeId>("kept");

    QTest::newRow("OK") << QStringLiteral("A5") << true << QPageSize::A5;
    // After Cancel the printer must still have Legal, the size that the test sets before opening
    // the setup.
    QTest::newRow("Cancelar") << QStringLiteral("A5") << false << QPageSize::Legal;
}

// The setup offers the printers, a PDF file (the only choice on a machine without printers) and
// the paper, nothing else; OK makes the choice the current printer's, Cancel keeps the old one.
void TestMainPrinter::printerSetup()
{
    QFETCH(QString, paper);
    QFETCH(bool, confirmed);
    QFETCH(QPageSize::PageSizeId, kept);

    QPrinter *printer = Application::instance()->printer();
    printer->setPageSize(QPageSize(QPageSize::Legal));
    QStringList printers;
    QString paperShown;
    const Outcome outcome =
        run([] { FrmPrincipal->ConfigurarImpressora1->trigger(); },
            [&](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), "Configurar Impressora");
                QCOMPARE(modal->findChildren<QSpinBox *>().size(), 0);
                QCOMPARE(modal->findChildren<QCheckBox *>().size(), 0);
                QCOMPARE(modal->findChildren<QRadioButton *>().size(), 0);
                const QList<QComboBox *> boxes = modal->findChildren<QComboBox *>();
                // Stops the handler before boxes[0] and boxes[1] are read if there are fewer. The
                // first box holds the printers and the second the paper.
                QCOMPARE(boxes.size(), 2);
                for (int i = 0; i < boxes[0]->count(); ++i)
                    printers << boxes[0]->itemText(i);
                // Read before the choice is changed, to show that the setup opens on the printer's
                // current paper.
                paperShown = boxes[1]->currentText();
                boxes[1]->setCurrentIndex(boxes[1]->findText(paper));
                // The key goes to the dialog itself, so Return has to reach its default button and
                // Escape its cancelling.
                QTest::keyClick(modal, confirmed ? Qt::Key_Return : Qt::Key_Escape);
            });
    QCOMPARE(outcome.modalClass, QByteArray("PrinterSetupDialog"));
    QVERIFY(printers.contains(QStringLiteral("Arquivo PDF")));
    QCOMPARE(paperShown, QPageSize(QPageSize::Legal).name());
    QCOMPARE(printer->pageLayout().pageSize().id(), kept);
    // The setup must be hidden and not deleted when it closes, since its pointer is still used
    // here.
    QVERIFY(!outcome.modal->isVisible());
}

// After A4 is chosen in the printer setup, a listing saved as PDF from its preview is on A4.
void TestMainPrinter::listingPdfOnPaperOfSetup()
{
    QPrinter *printer = Application::instance()->printer();
    printer->setPageSize(QPageSize(QPageSize::Letter));
    run([] { FrmPrincipal->ConfigurarImpressora1->trigger(); },
        [](QWidget *modal) {
            // value(1) gives null when there is no second box, which the next line catches.
            QComboBox *papers = modal->findChildren<QComboBox *>().value(1);
            QVERIFY(papers);
            papers->setCurrentIndex(papers->findText(QPageSize(QPageSize::A4).name()));
            QTest::keyClick(modal, Qt::Key_Return);
        });
    QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);

    TableContents::fill("TblBanco.DB", "Nome", {"Banco do Papel"});
    // The folder and the PDF in it are deleted when this object goes out of scope, so the file is
    // read before the test ends.
    QTemporaryDir out;
    const QString pdf = out.filePath("bancos.pdf");
    // The file dialog is modal and can hold up the trigger() call that opens it, so this timer
    // fills it in from the nested event loop.
    QTimer fileChooser;
    fileChooser.setInterval(5);
    connect(&fileChooser, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        fileChooser.stop();
        // "fileNameEdit" is the name of the line edit in Qt's own file dialog; a native dialog
        // would not offer it.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(pdf);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();
    });
    const Outcome outcome =
        run([] { FrmPrincipal->Bancos1->trigger(); },
            [&](QWidget *modal) {
                auto *preview = qobject_cast<ReportPreview *>(modal);
                QVERIFY(preview);
                // Waits up to 20 seconds for the preview to report its pages counted before the
                // export starts.
                QVERIFY(QTest::qWaitFor([preview] { return preview->isCounted(); }, 20000));
                // Started before the trigger, which may not return while the file dialog is open.
                fileChooser.start();
                preview->findChild<QAction *>("pdf")->trigger();
            });
    QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join('\n')));
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    // Without the pdfinfo program the paper cannot be read back, so the test is skipped, though
    // the check for errors above has already run.
    if (!pdfinfo.waitForFinished())
        QSKIP("pdfinfo is not installed");
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // pdfinfo adds the paper's name after the size in points when it recognises it, so the
    // measures need no comparing here.
    QVERIFY2(info.contains("pts (A4)"), qPrintable(info));
}

QTEST_MAIN(TestMainPrinter)
#include "tst_mainprinter.moc"
