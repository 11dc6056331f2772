#include "controls/DataSource.h"

#include "storage/TableCursor.h"

DataSource::DataSource(TableCursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor)
{
    if (m_cursor)
        connect(m_cursor, &TableCursor::updatingRecord, this, &DataSource::writingPendingText);
}

bool DataSource::writePendingText()
{
    bool accepted = true;
    emit writingPendingText(&accepted);
    return accepted;
}
