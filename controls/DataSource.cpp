#include "controls/DataSource.h"

#include "platform/Application.h"
#include "storage/TableCursor.h"

DataSource::DataSource(TableCursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor)
{
    if (!m_cursor)
        return;
    connect(m_cursor, &TableCursor::updatingRecord, this, &DataSource::writingPendingText);
    connect(m_cursor, &TableCursor::messageOccurred, this, [](const QString &text) {
        if (Application *application = Application::instance())
            application->showMessage(text);
    });
}

bool DataSource::writePendingText()
{
    bool accepted = true;
    emit writingPendingText(&accepted);
    return accepted;
}
