#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class TableCursor;

// The records of a table cursor as a table model: one row per record in table order, one column
// per listed field, titled with the field's name. Values are read only for the rows asked for;
// the row header marks the current record ("▶" in browse, "I" in edit, "*" in insert). Writing a
// cell makes its record current, puts it into edit and writes the typed text to the field. A
// record the table cannot give back is shown as damaged in every column and cannot be edited.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setCursor(TableCursor *cursor);
    TableCursor *cursor() const { return m_cursor; }
    // The field names of the columns, in order.
    void setFields(const QStringList &fields);
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Typed text that is not a value of the field is refused with the field's message.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void reset();
    void currentMoved();
    // The current row's indicator shows the cursor's state, so a state change redraws it.
    void indicatorChanged();
    void fieldWritten(int field);
    void rowChanged(int row);

    TableCursor *m_cursor = nullptr;
    QStringList m_fields;
    QVector<int> m_fieldIndexes;
    int m_currentRow = -1;
};
