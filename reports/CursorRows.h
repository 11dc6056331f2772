#pragma once

#include "reportengine/RowSource.h"

class TableCursor;

// A table cursor's records as the rows of a listing, each field shown as its windows show it.
class CursorRows : public RowSource
{
public:
    explicit CursorRows(TableCursor *cursor) : m_cursor(cursor) {}

    // Moves to the first record; false when the table could not be read (the cursor has
    // reported it).
    bool start() override;
    int rowCount() const override;
    int fieldIndex(const QString &name) const override;
    // A record that cannot be read shows empty fields; the cursor has reported it.
    QString text(int row, int field) const override;
    qint64 cents(int row, int field) const override;
    QString sumText(int field, qint64 cents) const override;

private:
    TableCursor *const m_cursor;
};
