#pragma once

#include <QObject>

class TableCursor;

// Links data-aware controls to one table cursor: every control bound to the same source follows
// the same current record.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(TableCursor *cursor, QObject *parent = nullptr);

    TableCursor *cursor() const { return m_cursor; }

private:
    TableCursor *m_cursor;
};
