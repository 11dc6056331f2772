#include "DataGrid.h"

#include "Application.h"
#include "DataGridModel.h"
#include "DataSource.h"
#include "TableCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataGridModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(rowHeight);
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
    if (m_source && m_source->cursor())
        m_source->cursor()->disconnect(this);
    m_source = source;
    TableCursor *table = m_source ? m_source->cursor() : nullptr;
    if (table) {
        connect(table, &TableCursor::currentChanged, this, &DataGrid::followCursor);
        connect(table, &TableCursor::updatingRecord, this, &DataGrid::writeEditor);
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
    QTableView::currentChanged(current, previous);
    TableCursor *table = m_model->cursor();
    if (m_following || !table || !current.isValid() || current.row() == table->recNo())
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
    return true;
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
    QTableView::closeEditor(editor, hint);
}

void DataGrid::writeEditor(bool *accepted)
{
    QWidget *editor = QApplication::focusWidget();
    if (state() != QAbstractItemView::EditingState || !editor || !isAncestorOf(editor))
        return;
    commitData(editor);
    if (m_refused)
        *accepted = false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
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
