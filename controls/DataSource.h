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

    // Has every bound control write the text typed into it that is not yet in its field, as the
    // cursor does before it writes or leaves a record. False when a control refused its text; that
    // control has said why and holds the focus.
    bool writePendingText();

signals:
    // A control holding typed text writes it now; one that refuses it sets *accepted to false.
    void writingPendingText(bool *accepted);

private:
    TableCursor *m_cursor;
};
