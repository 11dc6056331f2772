#pragma once

#include "storage/TableCursor.h"

#include <QObject>

// Links data-aware controls to one table cursor: every control bound to the same source follows
// the same current record. What the cursor reports reaches the user through the Application's
// boxes, and a record that another copy changed or deleted meanwhile is written only when the
// user says so.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(TableCursor *cursor, QObject *parent = nullptr);

    TableCursor *cursor() const { return m_cursor; }

    // Has every bound control write the text typed into it that is not yet in its field, as the
    // cursor does before it writes or leaves a record. False when a control refused its text; that
    // control has said why and holds the focus.
    bool writePendingText();

signals:
    // A control holding typed text writes it now; one that refuses it sets *accepted to false.
    void writingPendingText(bool *accepted);

private:
    bool writeAnyway(const TableCursor::PostOutcome &outcome) const;

    TableCursor *m_cursor;
};
