// The preview of a listing driven as a user would: its window, paging, zoom and the pages it
// lays out.

#include "PreviewFixture.h"
#include "reportengine/ReportPageView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>

// Opens listings over a known number of check records and drives the preview through clicks, keys,
// scrolling and the zoom list, comparing what the window shows with what its page view reports.
// The first two tests call preview() themselves and make their checks in a callback handed to
// whenModal beforehand; the others get a preview from openPreview and work on it directly.
// Expected page counts rest on 32 records fitting the first page and 39 each later one. Pages
// count from 0 in the view and from 1 in the page number box.
class TestReportPreview : public PreviewFixture
{
    Q_OBJECT

private slots:
    void opensMaximisedWithTitleOnce();
    void readsRecordsWrittenSinceOpening();
    void paging();
    void zoom_data();
    void zoom();
    void pagesLaidOutOnlyInView();
};

void TestReportPreview::opensMaximisedWithTitleOnce()
{
    // 80 records fill pages of 32, 39 and 9, hence the 3 pages expected below.
    fillChecks(m_dir->file("TblChEmitido.DB"), 80);
    TRltChEmitido listing;
    bool seen = false;
    whenModal<ReportPreview>([&](ReportPreview *preview) {
        // Set before the checks, because a failing one leaves only this lambda; the test can then
        // still tell that the preview did open.
        seen = true;
        QCOMPARE(preview->windowTitle(), QString("Talvix Corvala 1.0"));
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QVERIFY(listing.isPreviewOpen());
        // The page total is compared only once counting has ended, with up to 20 seconds allowed
        // for it.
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
        // Closing the preview here lets the outer preview() call return, so the checks after it
        // can run.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    // Left over as if from an earlier job: the callback expects a count of 1, so opening the
    // preview has to reset it.
    m_printer->setCopyCount(3);
    listing.preview();
    QVERIFY(seen);
    QVERIFY(!listing.isPreviewOpen());
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestReportPreview::readsRecordsWrittenSinceOpening()
{
    // Made before the records are written, so the 2 pages (32 records and 8) show that they are
    // read when the preview opens.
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
    // 150 records: one full first page, three full later ones and a single record on the fifth, so
    // the last page is 4 counted from 0.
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
        // The page expected after the click, from 0. Each step starts where the one before it
        // ended, so their order matters.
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
    // Replaces the 5 left by the jump to the last page; the typed 3 then stands for page 2 of the
    // view.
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
    // Compared only where "fits" is empty; the fitting rows are measured against the viewport
    // instead.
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
    // Leaves page 0, so that a zoom which jumped back to the start would show in the last check on
    // the current page.
    QTest::mouseClick(button(preview.get(), "next"), Qt::LeftButton);
    auto *zoom = preview->findChild<QComboBox *>("zoom");
    const int index = zoom->findText(choice);
    QVERIFY(index >= 0);
    // Chosen from the open list with the keyboard, as a user would.
    zoom->setFocus();
    // Moves to another entry first, so that picking the wanted one is a real change; a combo box
    // signals no index change when its current entry is chosen again.
    zoom->setCurrentIndex(index == 0 ? 1 : 0);
    zoom->showPopup();
    auto *list = zoom->view();
    // This only highlights the row in the open list; the Return key after it makes the choice.
    list->setCurrentIndex(zoom->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);

    const QSize viewport = view->viewport()->size();
    // The scale is in pixels per millimetre, so these are the on-screen sizes of a 215.9 by 279.4
    // mm page.
    const double pageWidth = 215.9 * view->scale();
    const double pageHeight = 279.4 * view->scale();
    if (fits == "width") {
        QVERIFY(qAbs(pageWidth - (viewport.width() - 24)) < 1);
    } else if (fits == "page") {
        // The page must fit both ways, give or take a pixel, and the next check wants it to fill
        // at least one of them, since a page drawn too small would pass this one alone.
        QVERIFY(pageWidth <= viewport.width() - 24 + 1 && pageHeight <= viewport.height() - 24 + 1);
        QVERIFY(qAbs(pageWidth - (viewport.width() - 24)) < 1 ||
                qAbs(pageHeight - (viewport.height() - 24)) < 1);
    } else {
        // At 96 dots per inch, 100% gives 96 / 25.4, about 3.78 pixels per millimetre, and 50%
        // gives half that.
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
    // 32 records on the first page, 39 on each of the next 255 and the remaining 23 on the last.
    QCOMPARE(view->pageCount(), 257);
    // Grabbing paints the viewport at once, so the pages in view are laid out before they are
    // counted.
    view->viewport()->grab();
    QVERIFY2(view->pagesLaidOut() <= 2, qPrintable(QString::number(view->pagesLaidOut())));
    QTest::mouseClick(button(preview.get(), "last"), Qt::LeftButton);
    view->viewport()->grab();
    // The jump may add two pages at most; laying out those skipped on the way would go far past 4.
    QVERIFY2(view->pagesLaidOut() <= 4, qPrintable(QString::number(view->pagesLaidOut())));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
