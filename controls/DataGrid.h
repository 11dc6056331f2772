#pragma once

#include <QList>
#include <QString>
#include <QStringListModel>
#include <QTableView>

class DataGridModel;
class DataSource;

// A grid of the records of a data source, one row per record, with the current record marked in
// the row header. Cells are edited in place, a text field's cell taking at most its size; Tab moves
// between the cells of the current row and leaves the grid from its last cell (Shift+Tab from its
// first). A cell whose typed text is refused keeps its editor, and the current record stays its
// row. The Insert key or moving below the last row starts a new record, Ctrl+Delete deletes the
// current record after the question "Delete record?", and a new record nobody has typed into is
// abandoned when the focus leaves the grid, unless the grid is being hidden with its page. Rows
// have one fixed height and only the rows on screen are read; the row header counts the rows
// from the grid's first showing on.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        // Pixels; 0 takes the field's default display width.
        int width = 0;
    };
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSource(DataSource *source);
    void setColumns(const QList<Column> &columns);

    // Deletes the current record if the user confirms it; true when it was deleted.
    bool deleteRecord();

    // Writes the open cell editor's text to the field and closes the editor; false when the text
    // is refused and the editor stays open.
    bool writeEditor();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followCursor();
    void applyWidths();
    bool editorOpenElsewhere(const QModelIndex &index) const;
    // Whether the current cell is the last (next) or first (!next) of its row.
    bool atRowEdge(bool next) const;
    void focusMoved(QWidget *from, QWidget *to);

    DataGridModel *m_model;
    // The row header's rows until the grid is first shown: a header keeps a size for every row,
    // which for a large table is much memory and time that a window never opened needs not.
    QStringListModel m_noRows;
    DataSource *m_source = nullptr;
    QList<Column> m_columns;
    QPersistentModelIndex m_edited;
    bool m_following = false;
    // The cell's typed text was refused: its editor stays open for correction.
    bool m_refused = false;
};
