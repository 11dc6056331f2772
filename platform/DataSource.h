#pragma once

#include <QObject>

class TableCursor;

// Links data-aware controls to one table cursor: every control bound to the same source follows
// the same current record.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(TableCursor *dataSet, QObject *parent = nullptr);

    TableCursor *dataSet() const { return m_dataSet; }

private:
    TableCursor *m_dataSet;
};
