/*
 * Presents a table cursor to the grid as a table, row n being record n and each column a field
 * looked up by name. Cursor signals drive the refreshing: a change of the records resets the
 * model, while moves, state changes and field writes touch only the rows or cells concerned. Typed
 * text goes the other way, parsed first and then written through the cursor's current record.
 */
#include "controls/DataGridModel.h"

#include "format/FieldFormat.h"
#include "platform/Application.h"
#include "storage/TableCursor.h"

#include <QColor>

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataGridModel::setCursor(TableCursor *cursor)
{
    if (m_cursor)
        m_cursor->disconnect(this);
    m_cursor = cursor;
    if (m_cursor) {
        connect(m_cursor, &TableCursor::recordsChanged, this, &DataGridModel::reset);
        connect(m_cursor, &TableCursor::currentChanged, this, &DataGridModel::currentMoved);
        connect(m_cursor, &TableCursor::stateChanged, this, &DataGridModel::indicatorChanged);
        connect(m_cursor, &TableCursor::fieldChanged, this, &DataGridModel::fieldWritten);
    }
    reset();
}

void DataGridModel::setFields(const QStringList &fields)
{
    m_fields = fields;
    reset();
}

void DataGridModel::reset()
{
    beginResetModel();
    m_fieldIndexes.clear();
    // Without a cursor every column still gets an entry, -1, which makes its cells empty and
    // disabled.
    for (const QString &name : m_fields)
        m_fieldIndexes << (m_cursor ? m_cursor->fieldIndex(name) : -1);
    m_currentRow = m_cursor ? m_cursor->recNo() : -1;
    endResetModel();
}

int DataGridModel::fieldIndex(int column) const
{
    // The default also covers the column -1 of an invalid index, so callers may ask before
    // checking the index.
    return m_fieldIndexes.value(column, -1);
}

void DataGridModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DataGridModel::currentMoved()
{
    // Both rows need repainting, the old one to lose its marker: a move from 4 to 7 refreshes 4,
    // then 7. If the row number is unchanged, it is refreshed once.
    const int previous = m_currentRow;
    m_currentRow = m_cursor->recNo();
    rowChanged(previous);
    if (m_currentRow != previous)
        rowChanged(m_currentRow);
}

void DataGridModel::indicatorChanged()
{
    if (m_currentRow >= 0 && m_currentRow < rowCount())
        emit headerDataChanged(Qt::Vertical, m_currentRow, m_currentRow);
}

void DataGridModel::fieldWritten(int field)
{
    const int column = m_fieldIndexes.indexOf(field);
    if (column >= 0 && m_currentRow >= 0)
        emit dataChanged(index(m_currentRow, column), index(m_currentRow, column));
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_cursor || !m_cursor->isActive() ? 0 : m_cursor->recordCount();
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldIndex(index.column());
    if (!index.isValid() || field < 0)
        return QVariant();
    // Tested before any value is read: each cell of such a record shows the notice in red, and the
    // edit role gets nothing.
    if (m_cursor->isUnreadable(index.row())) {
        if (role == Qt::DisplayRole)
            return tr("(danificado)");
        if (role == Qt::ForegroundRole)
            return QColor(Qt::red);
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant value = m_cursor->valueAt(index.row(), field);
    const FieldDef &def = m_cursor->field(field);
    return role == Qt::EditRole ? FieldFormat::editText(def, value)
                                : FieldFormat::displayText(def, value);
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    if (!m_cursor || section != m_cursor->recNo())
        return QString();
    switch (m_cursor->state()) {
    case TableCursor::Edit:
        return QStringLiteral("I");
    case TableCursor::Insert:
        return QStringLiteral("*");
    case TableCursor::Browse:
    case TableCursor::Inactive:
        break;
    }
    return QStringLiteral("\u25B6");
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (fieldIndex(index.column()) < 0)
        return Qt::NoItemFlags;
    // The row can still be selected, so the grid can move onto it, but its cells open no editor.
    if (m_cursor->isUnreadable(index.row()))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = fieldIndex(index.column());
    if (role != Qt::EditRole || field < 0)
        return false;
    const QString text = value.toString();
    const FieldDef &def = m_cursor->field(field);
    // Unchanged text counts as accepted before the cursor is touched, so leaving an unaltered cell
    // neither moves the cursor nor puts the record into edit.
    if (text == FieldFormat::editText(def, m_cursor->valueAt(index.row(), field)))
        return true;
    QVariant typed;
    QString error;
    if (!FieldFormat::fromText(def, text, &typed, &error)) {
        Application::instance()->showError(error);
        return false;
    }
    // The order matters: edit and setValue take no row and work on the current record, so the
    // cursor must reach this row first. A step that fails stops the rest, and the false result
    // makes DataGrid::commitData mark the text as refused, which keeps the editor open.
    return m_cursor->moveTo(index.row()) && m_cursor->edit() && m_cursor->setValue(field, typed);
}
