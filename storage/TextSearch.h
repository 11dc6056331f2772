#pragma once

#include "storage/SqlConnection.h"

#include <QString>

#include <memory>

class ServerConnection;
class Store;
class TableDefinition;

// Finds a record whose text field contains a text, compared as TextMatch compares (without
// regard to letter case, accents or the kind of space), going through the table in its order, on
// a connection of its own. On SQLite the comparing is a function this search adds to a read-only
// connection, so that only the id found is read; on the server the field of the records passed is
// read in blocks and compared here, the server having no such comparing of its own. Nothing is
// stored beside the table.
class TextSearch
{
public:
    enum class Direction
    {
        Next,
        Previous
    };

    // Opens the table of the store.
    TextSearch(const Store &store, const TableDefinition &table);
    ~TextSearch();

    // The id of the first record after (or before) the record fromId whose field shows
    // foldedText (made by TextMatch::folded), going round past the end and back to fromId itself;
    // with fromId -1, or a record no longer there, from the first (or the last) record. -1 when
    // none matches; -1 with error() set when the table could not be read.
    qint64 find(const QString &field, const QString &foldedText, qint64 fromId,
                Direction direction);
    QString error() const { return m_error; }

private:
    QSqlDatabase &database();

    SqlConnection m_connection;
    std::unique_ptr<ServerConnection> m_server;
    QString m_sqlName;
    QString m_error;
};
