// The preview of a listing driven as a user would: paging, zoom, printing a page range and
// copies, writing a PDF, and every failure of printing reported with its reason.
#include "DataFixture.h"
#include "PdfWords.h"
#include "reportengine/ReportGenerator.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPageView.h"
#include "reportengine/ReportPreview.h"
#include "reports/UnitRltChEmitido.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Writes count issued checks in one transaction, the n-th with Codigo n: 32 on the first page,
// 39 on each page after it.
void fillChecks(const QString &file, int count)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare("INSERT INTO \"TblChEmitido\" (_ordem, Codigo, Banco, Valor) "
                               "VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            insert.addBindValue(double(i));
            insert.addBindValue(i);
            insert.addBindValue(QString("Banco %1").arg(i));
            insert.addBindValue(1.0);
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase("fill");
}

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

QToolButton *button(QWidget *preview, const char *action)
{
    auto *bar = preview->findChild<QToolBar *>();
    return bar ? qobject_cast<QToolButton *>(
                     bar->widgetForAction(preview->findChild<QAction *>(action)))
               : nullptr;
}

} // namespace

class TestReportPreview : public DataFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void opensMaximisedWithTitleOnce();
    void readsRecordsWrittenSinceOpening();
    void paging();
    void zoom_data();
    void zoom();
    void pagesLaidOutOnlyInView();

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

private:
    // Calls act with the first modal widget of type T once it shows, from the event loop. A
    // modal still open after a deadline is closed, so that no test waits for ever.
    template <class T> void whenModal(std::function<void(T *)> act);
    // A non-modal preview of the issued-check listing, its records counted and shown.
    std::unique_ptr<ReportPreview> openPreview(int records);

    std::unique_ptr<TRltChEmitido> m_listing;
    std::unique_ptr<ReportGenerator> m_generator;
    QPrinter *m_printer = nullptr;
};

void TestReportPreview::initTestCase()
{
    m_printer = Application::instance()->printer();
}

void TestReportPreview::cleanupTestCase()
{
    m_printer->setOutputFileName(QString());
}

template <class T> void TestReportPreview::whenModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer(this);
    QDeadlineTimer deadline(20000);
    connect(poll, &QTimer::timeout, this, [poll, act, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *found = qobject_cast<T *>(modal)) {
            poll->deleteLater();
            poll->stop();
            const QPointer<QWidget> shown = found;
            act(found);
            // An act that failed half-way leaves the window open; nothing waits for it.
            if (shown && shown->isVisible())
                shown->close();
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
            if (modal)
                modal->close();
            QFAIL("the expected window did not open");
        }
    });
    poll->start(10);
}

std::unique_ptr<ReportPreview> TestReportPreview::openPreview(int records)
{
    fillChecks(m_dir->file("TblChEmitido.DB"), records);
    m_listing = std::make_unique<TRltChEmitido>();
    m_generator = std::make_unique<ReportGenerator>(m_listing->layout(), m_listing->rows());
    if (!m_generator->start())
        return nullptr;
    auto preview = std::make_unique<ReportPreview>(m_generator.get(), m_printer);
    preview->resize(900, 700);
    preview->show();
    if (!QTest::qWaitForWindowExposed(preview.get()) ||
        !QTest::qWaitFor([&preview] { return preview->isCounted(); }, 20000))
        return nullptr;
    return preview;
}

void TestReportPreview::opensMaximisedWithTitleOnce()
{
    fillChecks(m_dir->file("TblChEmitido.DB"), 80);
    TRltChEmitido listing;
    bool seen = false;
    whenModal<ReportPreview>([&](ReportPreview *preview) {
        seen = true;
        QCOMPARE(preview->windowTitle(), QString("Talvix Corvala 1.0"));
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QVERIFY(listing.isPreviewOpen());
        QVERIFY(QTest::qWaitFor([preview] { return preview->isCounted(); }, 20000));
        QCOMPARE(preview->view()->pageCount(), 3);
        QCOMPARE(preview->findChild<QLabel *>("pageCount")->text(), QString("de 3"));
        QVERIFY(!preview->findChild<QProgressBar *>()->isVisible());
        QCOMPARE(m_printer->docName(), QString("Talvix Corvala 1.0"));
        QCOMPARE(m_printer->copyCount(), 1);
        QCOMPARE(m_printer->printRange(), QPrinter::AllPages);
        // A second request while the preview is open does nothing and returns at once.
        listing.preview();
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(
                     windows.begin(), windows.end(),
                     [](QWidget *w) { return qobject_cast<ReportPreview *>(w) && w->isVisible(); }),
                 1);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    m_printer->setCopyCount(3);
    listing.preview();
    QVERIFY(seen);
    QVERIFY(!listing.isPreviewOpen());
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestReportPreview::readsRecordsWrittenSinceOpening()
{
    TRltChEmitido listing;
    fillChecks(m_dir->file("TblChEmitido.DB"), 40);
    int pages = 0;
    whenModal<ReportPreview>([&](ReportPreview *preview) {
        QVERIFY(QTest::qWaitFor([preview] { return preview->isCounted(); }, 20000));
        pages = preview->view()->pageCount();
        preview->reject();
    });
    listing.preview();
    QCOMPARE(pages, 2);
}

void TestReportPreview::paging()
{
    const std::unique_ptr<ReportPreview> preview = openPreview(32 + 39 * 3 + 1);
    QVERIFY(preview);
    ReportPageView *view = preview->view();
    auto *number = preview->findChild<QSpinBox *>("pageNumber");
    QCOMPARE(view->pageCount(), 5);
    QCOMPARE(view->currentPage(), 0);
    QCOMPARE(number->value(), 1);
    QVERIFY(!button(preview.get(), "previous")->isEnabled());
    QVERIFY(!button(preview.get(), "first")->isEnabled());

    const struct
    {
        const char *action;
        int page;
    } steps[] = {{"next", 1}, {"next", 2}, {"previous", 1}, {"last", 4}, {"first", 0}};
    for (const auto &step : steps) {
        QTest::mouseClick(button(preview.get(), step.action), Qt::LeftButton);
        QVERIFY2(view->currentPage() == step.page, step.action);
        QCOMPARE(number->value(), step.page + 1);
    }
    QTest::mouseClick(button(preview.get(), "last"), Qt::LeftButton);
    QVERIFY(!button(preview.get(), "next")->isEnabled());
    QVERIFY(!button(preview.get(), "last")->isEnabled());

    // A page number typed and confirmed shows that page.
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "3");
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(view->currentPage(), 2);
    // Scrolling down a page and a bit makes the next page the current one.
    view->setFocus();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                        int(view->verticalScrollBar()->maximum() / 4.0));
    QCOMPARE(number->value(), view->currentPage() + 1);
    QVERIFY(view->currentPage() > 2);

    QTest::keyClick(preview.get(), Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
}

void TestReportPreview::zoom_data()
{
    QTest::addColumn<QString>("choice");
    // Width and height of a page on screen, in pixels; 0 for what the choice does not fix.
    QTest::addColumn<QString>("fits");
    QTest::addColumn<double>("percent");
    QTest::newRow("fit width") << "Largura da página"
                               << "width" << 0.0;
    QTest::newRow("whole page") << "Página inteira"
                                << "page" << 0.0;
    QTest::newRow("100%") << "100%"
                          << "" << 100.0;
    QTest::newRow("50%") << "50%"
                         << "" << 50.0;
    QTest::newRow("200%") << "200%"
                          << "" << 200.0;
}

void TestReportPreview::zoom()
{
    QFETCH(QString, choice);
    QFETCH(QString, fits);
    QFETCH(double, percent);

    const std::unique_ptr<ReportPreview> preview = openPreview(100);
    QVERIFY(preview);
    ReportPageView *view = preview->view();
    QTest::mouseClick(button(preview.get(), "next"), Qt::LeftButton);
    auto *zoom = preview->findChild<QComboBox *>("zoom");
    const int index = zoom->findText(choice);
    QVERIFY(index >= 0);
    // Chosen from the open list with the keyboard, as a user would.
    zoom->setFocus();
    zoom->setCurrentIndex(index == 0 ? 1 : 0);
    zoom->showPopup();
    auto *list = zoom->view();
    list->setCurrentIndex(zoom->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);

    const QSize viewport = view->viewport()->size();
    const double pageWidth = 215.9 * view->scale();
    const double pageHeight = 279.4 * view->scale();
    if (fits == "width") {
        QVERIFY(qAbs(pageWidth - (viewport.width() - 24)) < 1);
    } else if (fits == "page") {
        QVERIFY(pageWidth <= viewport.width() - 24 + 1 && pageHeight <= viewport.height() - 24 + 1);
        QVERIFY(qAbs(pageWidth - (viewport.width() - 24)) < 1 ||
                qAbs(pageHeight - (viewport.height() - 24)) < 1);
    } else {
        QCOMPARE(view->scale(), percent / 100 * view->logicalDpiX() / 25.4);
    }
    // The page shown before stays the one shown.
    QCOMPARE(view->currentPage(), 1);
    // Drawn at that zoom without trouble.
    QVERIFY(!view->viewport()->grab().isNull());
}

void TestReportPreview::pagesLaidOutOnlyInView()
{
    const std::unique_ptr<ReportPreview> preview = openPreview(10000);
    QVERIFY(preview);
    ReportPageView *view = preview->view();
    QCOMPARE(view->pageCount(), 257);
    view->viewport()->grab();
    QVERIFY2(view->pagesLaidOut() <= 2, qPrintable(QString::number(view->pagesLaidOut())));
    QTest::mouseClick(button(preview.get(), "last"), Qt::LeftButton);
    view->viewport()->grab();
    QVERIFY2(view->pagesLaidOut() <= 4, qPrintable(QString::number(view->pagesLaidOut())));
}

void TestReportPreview::printedPages_data()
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

void TestReportPreview::printedPages()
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

void TestReportPreview::printsPageRangeAndCopiesOnChosenPaper()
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

void TestReportPreview::savesPdfUnderReportName_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4") << QPageSize::A4 << "pts (A4)";
    QTest::newRow("Carta") << QPageSize::Letter << "612 x 792 pts (letter)";
}

// The PDF is laid out on the paper chosen in the printer setup, as a print of it is.
void TestReportPreview::savesPdfUnderReportName()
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

void TestReportPreview::printDialogOffersReportName_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

// With the printer setup's "Arquivo PDF", which names no file, the print dialog offers the
// report's name as the file; the file chosen serves that job only.
void TestReportPreview::printDialogOffersReportName()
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
    QCOMPARE(QFileInfo(offered).fileName(), "Talvix Corvala 1.0 " + QDate::currentDate().toString(Qt::ISODate) + ".pdf");
    QCOMPARE(QFile::exists(pdf), printed);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    QCOMPARE(m_printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(m_printer->outputFileName(), QString());
}

void TestReportPreview::failedOutputReported_data()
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

void TestReportPreview::failedOutputReported()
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

void TestReportPreview::keysPrintAndSave_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QByteArray>("opens");
    QTest::newRow("Ctrl+P") << QKeySequence("Ctrl+P") << QByteArray("QPrintDialog");
    QTest::newRow("Ctrl+Shift+S") << QKeySequence("Ctrl+Shift+S") << QByteArray("QFileDialog");
}

// The keys users press in a preview print and save; the print button shows the printer of the
// main window's tool bar.
void TestReportPreview::keysPrintAndSave()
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

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
