// A check typed into the issued-check window and saved there is listed by the next issued-check
// listing, read by the report through its own cursor.
#include "TestDataDir.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "reports/UnitRltChEmitido.h"
#include "storage/TableCursor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Drives the window with simulated clicks and keystrokes over a temporary data directory, then
// looks for the typed values among the item texts of the listing's first page.
class TestListingFromWindow : public QObject
{
    Q_OBJECT

private slots:
    void checkSavedInWindowIsListed();
};

void TestListingFromWindow::checkSavedInWindowIsListed()
{
    TestDataDir dir;
    QStringList boxes;
    // Boxes are collected rather than shown, so their text can be checked after the save.
    Application::instance()->setBoxHandler(
        [&boxes](Application::Box, const QString &text) { boxes << text; });
    // Created in start-up order: the window, then the report.
    TFrmChEmitido window;
    TRltChEmitido listing;
    // Producing the pages once before the check exists makes the later call prove that the same
    // report object picks up new records.
    QVERIFY(listing.pages());

    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, so typing has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    const auto type = [&window](const char *box, const QString &text) {
        auto *edit = window.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        // Tab moves the focus on, which ends the editing of this box before the next is filled.
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    type("DBEdit1", "41");
    type("DBEdit2", "0456");
    type("DBEdit4", "05/03/2024");
    type("DBEdit5", "1500");
    QTest::mouseClick(window.findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    window.hide();

    const std::optional<ReportDocument> document = listing.pages();
    QVERIFY(document);
    QStringList texts;
    for (const ReportItem &item : document->pages.first().items)
        texts << item.text;
    // Whole item texts are compared: the typed 1500 must appear as R$ 1.500,00 with a no-break
    // space, and an ordinary space would not match.
    for (const QString &expected : {"41", "0456", "05/03/2024", "R$\u00a01.500,00"})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestListingFromWindow)
#include "tst_listingfromwindow.moc"
