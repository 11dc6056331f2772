#pragma once

#include <QWidget>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TableCursor;

// A small bar for finding a record in a list-and-edit window: the text looked for, the field
// looked in (the grid's current column when the bar opens), "Próximo" and "Anterior". A record
// matches when the field's shown text contains the text, without regard to letter case or
// accents. The found record becomes the cursor's current one, so a record still being edited is
// written first as by any move; when nothing matches, the bar says so itself.
//
// While open, the bar stands just below the line top of its window: whatever stood at or below
// that line moves down by the bar's height and the window grows by as much, until it closes.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(DataGrid *grid, TableCursor *cursor, int top, QWidget *window);

    // Shows the bar with the grid's current column chosen and the text ready to be typed over.
    void openBar();
    void closeBar();
    // Each opens the bar first when it is closed or has no text yet.
    void findNext();
    void findPrevious();

    QLineEdit *FindText;
    QComboBox *FindField;
    QPushButton *FindNext;
    QPushButton *FindPrevious;
    QLabel *FindStatus;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool next);
    void makeRoom(int height);

    DataGrid *m_grid;
    TableCursor *m_cursor;
    int m_top;
};
