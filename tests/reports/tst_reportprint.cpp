// Printing and saving from the preview of a listing: the pages printed for a page range and
// copies, the paper, the names offered, the keys, and every failure reported with its reason.

#include "PdfWords.h"
#include "PreviewFixture.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPageView.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>

namespace {

// The Codigo of the first check on each page of a PDF listing.
QList<int> firstCodeOfEachPage(const QString &pdf)
{
    QList<int> codes;
    const QStringList pages = PdfWords::toolOutput("pdftotext", {"-layout", pdf, "-"}).split('\f');
    static const QRegularExpression row("^\\s*(\\d+)\\s+Banco \\d+",
                                        QRegularExpression::MultilineOption);
    for (const QString &page : pages) {
        const QRegularExpressionMatch match = row.match(page);
        if (match.hasMatch())
            codes << match.captured(1).toInt();
    }
    return codes;
}

// Types the file's whole path into the dialog's name field and confirms it, as a user does.
// Unlike selectFile(), which leaves the field alone once it has the focus, this does not depend
// on how far the dialog has come in showing itself and reading its folder.
void chooseFile(QFileDialog *dialog, const QString &file)
{
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(name);
    name->setText(file);
    QCOMPARE(dialog->selectedFiles(), QStringList{file});
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

class TestReportPrint : public PreviewFixture
{
    Q_OBJECT

private slots:
    void printedPages_data();
    void printedPages();
    void printsPageRangeAndCopiesOnChosenPaper();
    void savesPdfUnderReportName_data();
    void savesPdfUnderReportName();
    void printDialogOffersReportName_data();
    void printDialogOffersReportName();
    void failedOutputReported_data();
    void failedOutputReported();
    void keysPrintAndSave_data();
    void keysPrintAndSave();
};

void TestReportPrint::printedPages_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("pages"); // of 4, from 0, the current one being 2

    const int all = QPrinter::AllPages;
    const int range = QPrinter::PageRange;
    const int current = QPrinter::CurrentPage;
    QTest::newRow("all") << all << 0 << 0 << 1 << true << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("pages 2-3") << range << 2 << 3 << 1 << true << false << QList<int>{1, 2};
    QTest::newRow("range past the end")
        << range << 3 << 9 << 1 << true << false << QList<int>{2, 3};
    QTest::newRow("two copies collated")
        << range << 2 << 3 << 2 << true << false << QList<int>{1, 2, 1, 2};
    QTest::newRow("two copies not collated")
        << range << 2 << 3 << 2 << false << false << QList<int>{1, 1, 2, 2};
    QTest::newRow("current page") << current << 0 << 0 << 1 << true << false << QList<int>{2};
    QTest::newRow("last page first")
        << all << 0 << 0 << 1 << true << true << QList<int>{3, 2, 1, 0};
    QTest::newRow("range beyond the pages")
        << range << 7 << 9 << 1 << true << false << QList<int>{};
}

void TestReportPrint::printedPages()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, pages);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(QPrinter::PrintRange(range));
    printer.setFromTo(from, to);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    QVERIFY(!printer.supportsMultipleCopies());
    QCOMPARE(ReportOutput::printedPages(printer, 4, 2), pages);
}

void TestReportPrint::printsPageRangeAndCopiesOnChosenPaper()
{
    if (!PdfWords::available())
        QSKIP("pdftotext is not installed");
    const std::unique_ptr<ReportPreview> preview = openPreview(32 + 39 * 2 + 5);
    QVERIFY(preview);
    QCOMPARE(preview->view()->pageCount(), 4);
    QTemporaryDir out;
    const QString pdf = out.filePath("printed.pdf");
    // The paper chosen in the printer setup, and the job asked for in the print dialog.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    const QMarginsF setupMargins = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdf);
    m_printer->setPrintRange(QPrinter::PageRange);
    m_printer->setFromTo(2, 3);
    m_printer->setCopyCount(2);
    m_printer->setCollateCopies(true);
    bool asked = false;
    whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
        asked = true;
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 4);
        QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        dialog->accept();
    });
    QTest::mouseClick(button(preview.get(), "print"), Qt::LeftButton);
    QVERIFY(asked);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));

    QCOMPARE(firstCodeOfEachPage(pdf), (QList<int>{33, 72, 33, 72}));
    const QString info = PdfWords::toolOutput("pdfinfo", {pdf});
    QVERIFY2(info.contains("595.276 x 841.89 pts (A4)") || info.contains("595 x 842 pts (A4)"),
             qPrintable(info));
    // The printer setup keeps its paper and margins for the next job.
    QCOMPARE(m_printer->pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(m_printer->pageLayout().margins(QPageLayout::Millimeter), setupMargins);
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setCopyCount(1);
}

void TestReportPrint::savesPdfUnderReportName_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4") << QPageSize::A4 << "pts (A4)";
    QTest::newRow("Carta") << QPageSize::Letter << "612 x 792 pts (letter)";
}

// The PDF is laid out on the paper chosen in the printer setup, as a print of it is.
void TestReportPrint::savesPdfUnderReportName()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QString, size);
    if (!PdfWords::available("pdfinfo"))
        QSKIP("pdfinfo is not installed");
    m_printer->setPageSize(QPageSize(paper));
    const std::unique_ptr<ReportPreview> preview = openPreview(50);
    QVERIFY(preview);
    QTemporaryDir out;
    const QString pdf = out.filePath("listagem.pdf");
    QString offered;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        chooseFile(dialog, pdf);
    });
    QTest::mouseClick(button(preview.get(), "pdf"), Qt::LeftButton);
    QCOMPARE(offered, "Talvix Corvala 1.0 " + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    const QString info = PdfWords::toolOutput("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
    QVERIFY2(info.contains(size), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Talvix Corvala 1.0\\n")),
             qPrintable(info));
}

void TestReportPrint::printDialogOffersReportName_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

// With the printer setup's "Arquivo PDF", which names no file, the print dialog offers the
// report's name as the file; the file chosen serves that job only.
void TestReportPrint::printDialogOffersReportName()
{
    QFETCH(bool, printed);
    const std::unique_ptr<ReportPreview> preview = openPreview(5);
    QVERIFY(preview);
    m_printer->setOutputFileName(QString());
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir out;
    const QString pdf = out.filePath("listagem.pdf");
    QString offered;
    whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
        if (auto *file = dialog->findChild<QLineEdit *>("filename")) {
            offered = file->text();
            file->setText(pdf);
        }
        if (printed)
            dialog->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(button(preview.get(), "print"), Qt::LeftButton);
    QCOMPARE(QFileInfo(offered).fileName(),
             "Talvix Corvala 1.0 " + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    QCOMPARE(QFile::exists(pdf), printed);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    QCOMPARE(m_printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(m_printer->outputFileName(), QString());
}

void TestReportPrint::failedOutputReported_data()
{
    QTest::addColumn<QString>("action");
    // Where the PDF goes: a file inside a plain file, which cannot be made whoever the user is,
    // or a link to a device that takes no byte, as a full disk.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("reasons");
    const QStringList notADirectory = {"Not a directory", "diretório"};
    QTest::newRow("print to a PDF file") << "print"
                                         << "plain" << notADirectory;
    QTest::newRow("save as PDF") << "pdf"
                                 << "plain" << notADirectory;
#ifdef Q_OS_LINUX
    const QStringList noSpace = {"No space", "espaço"};
    QTest::newRow("print to a PDF file on a full disk") << "print"
                                                        << "full" << noSpace;
    QTest::newRow("save as PDF on a full disk") << "pdf"
                                                << "full" << noSpace;
#endif
}

void TestReportPrint::failedOutputReported()
{
    QFETCH(QString, action);
    QFETCH(QString, place);
    QFETCH(QStringList, reasons);
    const std::unique_ptr<ReportPreview> preview = openPreview(5);
    QVERIFY(preview);
    QTemporaryDir out;
    QFile plain(out.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QString target = out.filePath("plain/listagem.pdf");
    if (place == "full") {
        target = out.filePath("listagem.pdf");
        QVERIFY(QFile::link("/dev/full", target));
    }
    if (action == "print") {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(target);
        whenModal<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
    } else {
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            // The link is there already: the dialog asks whether to write over it.
            if (place == "full")
                whenModal<QMessageBox>(
                    [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
            chooseFile(dialog, target);
        });
    }
    QTest::mouseClick(button(preview.get(), action.toLatin1()), Qt::LeftButton);
    QCOMPARE(m_boxes->errors.size(), 1);
    const QString error = m_boxes->errors.first();
    QVERIFY2(error.startsWith(action == "print" ? "Não foi possível imprimir o relatório: "
                                                : "Não foi possível salvar o relatório em PDF: "),
             qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
    QVERIFY2(error.contains(reasons.at(0)) || error.contains(reasons.at(1)), qPrintable(error));
    if (place == "plain")
        QVERIFY(!QFile::exists(target));
    QVERIFY(preview->isVisible());
}

void TestReportPrint::keysPrintAndSave_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QByteArray>("opens");
    QTest::newRow("Ctrl+P") << QKeySequence("Ctrl+P") << QByteArray("QPrintDialog");
    QTest::newRow("Ctrl+Shift+S") << QKeySequence("Ctrl+Shift+S") << QByteArray("QFileDialog");
}

// The keys users press in a preview print and save; the print button shows the printer of the
// main window's tool bar.
void TestReportPrint::keysPrintAndSave()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QByteArray, opens);
    const std::unique_ptr<ReportPreview> preview = openPreview(10);
    QVERIFY(preview);
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    const QImage printer = QIcon(":/images/impressora.png").pixmap(16, 16).toImage();
    QVERIFY(!printer.isNull());
    QCOMPARE(button(preview.get(), "print")->icon().pixmap(16, 16).toImage(), printer);
    QByteArray opened;
    whenModal<QDialog>([&](QDialog *dialog) {
        opened = dialog->metaObject()->className();
        dialog->reject();
    });
    QTest::keySequence(preview->view(), keys);
    QCOMPARE(opened, opens);
    QVERIFY(m_boxes->errors.isEmpty());
}

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
