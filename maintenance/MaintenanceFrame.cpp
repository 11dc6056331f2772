#include "MaintenanceFrame.h"

#include "DataEdit.h"
#include "DataMemo.h"
#include "DataSource.h"
#include "FindBar.h"
#include "LookupComboBox.h"
#include "TableCursor.h"

#include <QKeyEvent>
#include <QShortcut>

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

    FindBar1 = new FindBar(DBGrid1, Table1, PageControl1->geometry().bottom() + 1, this);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, FindBar1,
            &FindBar::openBar);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, FindBar1,
            &FindBar::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated,
            FindBar1, &FindBar::findPrevious);
}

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
    for (QWidget *w = TabSheet2->nextInFocusChain(); w != TabSheet2; w = w->nextInFocusChain()) {
        if (TabSheet2->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            pageOrder << w;
    }
    QWidget *previous = DBGrid1;
    for (QWidget *w : pageOrder) {
        setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, DBNavigator1);
}

void MaintenanceFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
