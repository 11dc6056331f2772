/*
 * Runs a list-and-edit dialog in which the grid, the navigator and the edit page's boxes share one
 * cursor through DataSource1. The constructor connects the grid, the navigator, the find bar and
 * the keys; setUpEditPage connects the boxes once they exist. Page changes by key, click or wheel
 * are led to showPage, which first has the typed text written and stays on the page if that is
 * refused.
 */
#include "maintenance/MaintenanceFrame.h"

#include "controls/DataEdit.h"
#include "controls/DataMemo.h"
#include "controls/DataSource.h"
#include "controls/LookupComboBox.h"
#include "maintenance/FindBar.h"
#include "storage/TableCursor.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTabBar>

// CustomizeWindowHint drops the default title bar buttons, so the window has just those listed
// here.
MaintenanceFrame::MaintenanceFrame(const QString &caption, const QString &title,
                                   const QString &tableName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Table1(new TableCursor(tableName, this)), DataSource1(new DataSource(Table1, this))
{
    setupUi(this);
    setWindowTitle(caption);
    Panel1->setText(title);
    DBGrid1->setDataSource(DataSource1);
    DBNavigator1->setDataSource(DataSource1);

    // bottom() is the last row inside the rectangle, so with y 40 and height 300 it is 339 and the
    // bar's line is 340, the first row below the pages.
    FindBar1 = new FindBar(DBGrid1, Table1, PageControl1->geometry().bottom() + 1, this);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, FindBar1,
            &FindBar::openBar);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, FindBar1,
            &FindBar::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated,
            FindBar1, &FindBar::findPrevious);
    const auto pageKeys = [this](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence &key : keys) {
            connect(new QShortcut(key, this), &QShortcut::activated, this,
                    [this, step] { stepPage(step); });
        }
    };
    pageKeys({Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown}, 1);
    // Shift+Tab arrives as Backtab from the keyboard.
    pageKeys({Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab,
              Qt::CTRL | Qt::Key_PageUp},
             -1);
    PageControl1->tabBar()->installEventFilter(this);
}

// Returns false only when pending text is refused. The text is written before the page changes,
// while its box is still in view.
bool MaintenanceFrame::showPage(int index)
{
    if (index == PageControl1->currentIndex())
        return true;
    if (!DataSource1->writePendingText())
        return false;
    PageControl1->setCurrentIndex(index);
    // m_firstBox is null when the edit page has no box that Tab can reach; the focus is then left
    // alone.
    QWidget *first = PageControl1->widget(index) == TabSheet2 ? m_firstBox : DBGrid1;
    if (first)
        first->setFocus(Qt::TabFocusReason);
    return true;
}

void MaintenanceFrame::stepPage(int step)
{
    const int count = PageControl1->count();
    // Adding count keeps the sum from going negative: from page 0 of 2, step -1 gives (0 - 1 + 2)
    // % 2 = 1, the last page.
    showPage((PageControl1->currentIndex() + step + count) % count);
}

// Clicks and wheel turns on the tabs go through showPage, so a refused text keeps its page.
bool MaintenanceFrame::eventFilter(QObject *watched, QEvent *event)
{
    QTabBar *tabs = PageControl1->tabBar();
    if (watched == tabs && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int index = tabs->tabAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index >= 0) {
            // The press is consumed whether or not the page changed; passed on, it would let the
            // tab bar switch by itself.
            showPage(index);
            return true;
        }
    }
    if (watched == tabs && event->type() == QEvent::Wheel) {
        const int step = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? -1 : 1;
        const int index = PageControl1->currentIndex() + step;
        // Unlike stepPage, the wheel stops at the first and last page, and the event is consumed
        // there too.
        if (index >= 0 && index < PageControl1->count())
            showPage(index);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Call it after the boxes of TabSheet2 are created: a box added later gets neither a data source
// nor a place in the tab order.
void MaintenanceFrame::setUpEditPage()
{
    for (DataEdit *edit : TabSheet2->findChildren<DataEdit *>())
        edit->setDataSource(DataSource1);
    for (DataMemo *memo : TabSheet2->findChildren<DataMemo *>())
        memo->setDataSource(DataSource1);
    for (LookupComboBox *lookup : TabSheet2->findChildren<LookupComboBox *>())
        lookup->setDataSource(DataSource1);
    // The page's boxes were made after the frame: chain them after the grid, in their own order.
    QWidgetList pageOrder;
    // The focus chain is a ring, so the walk ends back at TabSheet2. The boxes are gathered first
    // because setTabOrder changes the chain being walked.
    for (QWidget *w = TabSheet2->nextInFocusChain(); w != TabSheet2; w = w->nextInFocusChain()) {
        if (TabSheet2->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            pageOrder << w;
    }
    m_firstBox = pageOrder.value(0);
    QWidget *previous = DBGrid1;
    for (QWidget *w : pageOrder) {
        setTabOrder(previous, w);
        previous = w;
    }
    // With no boxes on the page, previous is still the grid and the buttons follow it directly.
    setTabOrder(previous, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, DBNavigator1);
}

void MaintenanceFrame::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close the window on Escape; here the key is accepted and does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
