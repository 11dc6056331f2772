#include "controls/DataGrid.h"

#include "controls/DataGridDelegate.h"
#include "controls/DataGridModel.h"
#include "controls/DataSource.h"
#include "controls/RowMarkerHeader.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

namespace {

bool movesOrChangesRecord(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int rowHeight = fontMetrics().height() + 4;
    setVerticalHeader(new RowMarkerHeader(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(rowHeight);
    verticalHeader()->setModel(&m_noRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followCursor);
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusMoved);
}

DataGrid::~DataGrid()
{
    // The base destructor still moves the focus away; this grid must no longer hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, &DataGrid::focusMoved);
}

void DataGrid::setDataSource(DataSource *source)
{
    if (m_source) {
        m_source->disconnect(this);
        if (m_source->cursor())
            m_source->cursor()->disconnect(this);
    }
    m_source = source;
    TableCursor *table = m_source ? m_source->cursor() : nullptr;
    if (table) {
        connect(table, &TableCursor::currentChanged, this, &DataGrid::followCursor);
        connect(m_source, &DataSource::writingPendingText, this, [this](bool *accepted) {
            if (!writeEditor())
                *accepted = false;
        });
    }
    m_model->setCursor(table);
    applyWidths();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    QStringList fields;
    for (const Column &column : columns)
        fields << column.field;
    m_model->setFields(fields);
    applyWidths();
}

void DataGrid::applyWidths()
{
    TableCursor *table = m_model->cursor();
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    for (int i = 0; i < m_columns.size(); ++i) {
        int width = m_columns.at(i).width;
        const int field = m_model->fieldIndex(i);
        if (width <= 0 && table && field >= 0) {
            const int chars = table->field(field).displayWidth();
            width = std::max(chars * metrics.averageCharWidth(),
                             metrics.horizontalAdvance(m_columns.at(i).field)) +
                    4;
        }
        if (width > 0)
            setColumnWidth(i, width);
    }
}

void DataGrid::showEvent(QShowEvent *event)
{
    if (verticalHeader()->model() != m_model) {
        verticalHeader()->setModel(m_model);
        verticalHeader()->setSelectionModel(selectionModel());
    }
    QTableView::showEvent(event);
    if (currentIndex().isValid()) {
        updateGeometries();
        scrollTo(currentIndex());
    }
}

void DataGrid::followCursor()
{
    TableCursor *table = m_model->cursor();
    if (!table || table->recNo() < 0)
        return;
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex target = m_model->index(table->recNo(), column);
    if (target == currentIndex())
        return;
    m_following = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    m_following = false;
    scrollTo(target);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base writes and closes the editor of the cell being left.
    QTableView::currentChanged(current, previous);
    if (m_following)
        return;
    if (editorOpenElsewhere(current)) {
        // Its text was refused: the cell keeps its editor and stays the current one.
        m_following = true;
        selectionModel()->setCurrentIndex(m_edited, QItemSelectionModel::ClearAndSelect);
        m_following = false;
        return;
    }
    TableCursor *table = m_model->cursor();
    if (!table || !current.isValid() || current.row() == table->recNo())
        return;
    // A move the cursor refuses (the pending record cannot be written) puts the grid back.
    table->moveTo(current.row());
    followCursor();
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    m_edited = index;
    QWidget *editor = indexWidget(index);
    if (editor)
        editor->installEventFilter(this);
    // Typing into the cell puts the record into edit, as typing into an edit box does, so that
    // the cell's text is written (or refused) before the record is written or left.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        connect(line, &QLineEdit::textEdited, this, [this] {
            if (TableCursor *table = m_model->cursor())
                table->edit();
        });
    }
    return true;
}

// When the grid itself takes the focus from the cell editor (a click on another cell, a move
// key), the click or the key writes the cell next; the editor's losing the focus does not write
// it first, so a refused text is refused, and said, once. The window losing the activation (a
// box in front of it, another window, the window closing) keeps the typed text, as an edit box
// does: the cell is written when the user goes on from it.
bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == indexWidget(m_edited)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (QApplication::focusWidget() == this || reason == Qt::ActiveWindowFocusReason ||
            reason == Qt::PopupFocusReason)
            return true;
    }
    return QTableView::eventFilter(watched, event);
}

bool DataGrid::editorOpenElsewhere(const QModelIndex &index) const
{
    return state() == QAbstractItemView::EditingState && m_edited.isValid() && m_edited != index &&
           indexWidget(m_edited);
}

void DataGrid::commitData(QWidget *editor)
{
    const QByteArray property = editor->metaObject()->userProperty().name();
    m_refused = !m_model->setData(m_edited, editor->property(property));
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_refused) {
        m_refused = false;
        editor->setFocus();
        return;
    }
    // Tab from the row's last cell (Shift+Tab from its first) leaves the grid, as it does
    // without an editor.
    const bool leaving = (hint == QAbstractItemDelegate::EditNextItem && atRowEdge(true)) ||
                         (hint == QAbstractItemDelegate::EditPreviousItem && atRowEdge(false));
    QTableView::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
    if (leaving)
        QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

bool DataGrid::writeEditor()
{
    QWidget *editor = state() == QAbstractItemView::EditingState && m_edited.isValid()
                          ? indexWidget(m_edited)
                          : nullptr;
    if (!editor)
        return true;
    commitData(editor);
    const bool accepted = !m_refused;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return accepted;
}

bool DataGrid::atRowEdge(bool next) const
{
    const int column = currentIndex().column();
    return next ? column >= m_model->columnCount() - 1 : column <= 0;
}

bool DataGrid::focusNextPrevChild(bool next)
{
    if (atRowEdge(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // A click on another cell first writes the cell being edited; when its text is refused the
    // click is not taken, so the highlight, the current record and the editor stay together.
    if (indexAt(event->position().toPoint()) != m_edited && !writeEditor())
        return;
    QTableView::mousePressEvent(event);
}

void DataGrid::focusMoved(QWidget *from, QWidget *to)
{
    TableCursor *table = m_model->cursor();
    if (!table || !from || !to || to->window() != window())
        return;
    const bool wasInside = from == this || isAncestorOf(from);
    const bool isInside = to == this || isAncestorOf(to);
    // A grid hidden with its page (the user going on to the edit page to fill the record in)
    // keeps the new record.
    if (wasInside && !isInside && isVisible() && table->state() == TableCursor::Insert &&
        !table->isModified())
        table->cancel();
}

bool DataGrid::deleteRecord()
{
    TableCursor *table = m_model->cursor();
    if (!table || !table->isActive() || table->isEmpty())
        return false;
    if (!Application::instance()->askQuestion(QStringLiteral("Delete record?")))
        return false;
    return table->remove();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // A move or record key the cell editor leaves to the grid first writes the cell; when its
    // text is refused the key is not taken.
    if (movesOrChangesRecord(event->key()) && !writeEditor())
        return;
    TableCursor *table = m_model->cursor();
    if (table && table->isActive()) {
        const bool lastRow = currentIndex().row() == m_model->rowCount() - 1;
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            table->insert();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            deleteRecord();
            return;
        }
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && lastRow) {
            // Below the last row a new record starts, unless an untouched one is already there.
            if (table->state() != TableCursor::Insert || table->isModified())
                table->append();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
