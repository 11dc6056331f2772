#pragma once

#include <QString>

// The kinds of row a listing prints, each in a band of its own.
enum class RowKind
{
    Detail,   // a record
    Heading,  // a section's title, kept on the page of the row after it
    Subtotal, // a sum inside a section
    Total     // a section's or the listing's sum
};

// The rows a listing prints, as the report engine reads them: how many there are, the kind of
// each, the text each field shows in a row and, for the fields summed, each row's amount in cents.
class RowSource
{
public:
    virtual ~RowSource() = default;

    // Gets the rows ready to be read from the first; false when they cannot be read.
    virtual bool start() = 0;
    virtual int rowCount() const = 0;
    virtual RowKind kind(int row) const
    {
        Q_UNUSED(row);
        return RowKind::Detail;
    }
    // The number of the field of that name, or -1 when there is none.
    virtual int fieldIndex(const QString &name) const = 0;
    // The text the field shows in the row.
    virtual QString text(int row, int field) const = 0;
    // The field's amount in a detail row, in whole cents of the amount as shown, so sums never
    // drift.
    virtual qint64 cents(int row, int field) const = 0;
    // A sum of the field's amounts, shown as the field shows an amount.
    virtual QString sumText(int field, qint64 cents) const = 0;
};
