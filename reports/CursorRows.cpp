/*
 * Answers a listing's questions from a table cursor, addressing values by row and field number.
 * The cursor is borrowed and must outlive this object.
 */
#include "reports/CursorRows.h"

#include "core/Money.h"
#include "format/FieldFormat.h"
#include "storage/TableCursor.h"

bool CursorRows::start()
{
    return m_cursor->first();
}

int CursorRows::rowCount() const
{
    return m_cursor->recordCount();
}

int CursorRows::fieldIndex(const QString &name) const
{
    return m_cursor->fieldIndex(name);
}

QString CursorRows::text(int row, int field) const
{
    return FieldFormat::displayText(m_cursor->field(field), m_cursor->valueAt(row, field));
}

qint64 CursorRows::cents(int row, int field) const
{
    return Money::fromVariant(m_cursor->valueAt(row, field)).cents();
}

QString CursorRows::sumText(int field, qint64 cents) const
{
    // The cents become a Money value again so that the sum passes through the same formatting as
    // the amounts in text().
    return FieldFormat::displayText(m_cursor->field(field),
                                    QVariant::fromValue(Money::fromCents(cents)));
}
