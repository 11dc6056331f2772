#pragma once

#include "storage/SqlConnection.h"

#include <QString>

// Finds, in SQL, a record whose text field contains a text, compared as TextMatch compares
// (without regard to letter case, accents or the kind of space), going through the table in its
// order. The comparing is a function this search adds to a read-only connection of its own:
// nothing is stored beside the table, and each search reads the field of the records it passes.
class TextSearch
{
public:
    enum class Direction
    {
        Next,
        Previous
    };

    // Opens the table of file, a table of sqlName.
    TextSearch(const QString &file, const QString &sqlName);

    // The id of the first record after (or before) the record fromId whose field shows
    // foldedText (made by TextMatch::folded), going round past the end and back to fromId itself;
    // with fromId -1, or a record no longer there, from the first (or the last) record. -1 when
    // none matches; -1 with error() set when the table could not be read.
    qint64 find(const QString &field, const QString &foldedText, qint64 fromId,
                Direction direction);
    QString error() const { return m_error; }

private:
    SqlConnection m_connection;
    QString m_sqlName;
    QString m_error;
};
