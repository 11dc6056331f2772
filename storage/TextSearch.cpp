/*
 * Finds the nearest record whose field contains a text, going round the table's order from a given
 * record and trying that record last. The constructor opens a connection of its own, to the server
 * or read-only to the table's file, and keeps a failure in m_error, after which find() returns -1.
 * On a file SQLite itself calls shows() on the rows and hands back the first match; on a server
 * the records are fetched and compared here. The text looked for must already be folded.
 */
#include "storage/TextSearch.h"

#include "core/TextMatch.h"
#include "storage/DatabaseDirectory.h"
#include "storage/ServerConnection.h"
#include "storage/SqliteRows.h"
#include "storage/Store.h"
#include "storage/TableDefinition.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>

namespace {

// How many records the server sends at a time while looking for the text.
constexpr int ServerBlock = 1000;

// A byte of an ASCII text as TextMatch folds it: letters lowered, every space a plain one.
char foldedByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    // The codes 9 to 13: tab, line feed, vertical tab, form feed and carriage return.
    if (c >= '\t' && c <= '\r')
        return ' ';
    return char(c);
}

// Folds only text, so what must come folded. An empty what is found at once, and one longer than
// text never is. In "Rua B", "a b" is found at start 2.
bool plainContains(const unsigned char *text, int size, const char *what, int whatSize)
{
    for (int start = 0; start + whatSize <= size; ++start) {
        int i = 0;
        while (i < whatSize && foldedByte(text[start + i]) == what[i])
            ++i;
        if (i == whatSize)
            return true;
    }
    return false;
}

// shows(text, folded): 1 when text contains folded, compared as TextMatch compares. A text of
// ASCII alone is compared byte by byte, as it stands in the file; any other is folded first.
void shows(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // The text is asked for before its size, since this call may convert the value to UTF-8 and
    // the size must be that of the converted text.
    const unsigned char *text = sqlite3_value_text(arguments[0]);
    const int size = sqlite3_value_bytes(arguments[0]);
    const auto *what = reinterpret_cast<const char *>(sqlite3_value_text(arguments[1]));
    const int whatSize = sqlite3_value_bytes(arguments[1]);
    // A NULL field gives no text and counts as not containing anything.
    if (!text || !what) {
        sqlite3_result_int(context, 0);
        return;
    }
    // In UTF-8 every byte of a character beyond ASCII is 0x80 or higher, so one such byte is
    // enough to need the full folding.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = text[i] < 0x80;
    const bool found =
        ascii ? plainContains(text, size, what, whatSize)
              : TextMatch::contains(QString::fromUtf8(reinterpret_cast<const char *>(text), size),
                                    QString::fromUtf8(what, whatSize));
    sqlite3_result_int(context, found ? 1 : 0);
}

// A double quote inside the name is doubled, as SQL requires within a quoted name.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

TextSearch::TextSearch(const Store &store, const TableDefinition &table)
    : m_sqlName(table.sqlName())
{
    // From here on m_server being set is what tells the server's way of searching from the file's;
    // m_connection stays unopened.
    if (store.isServer()) {
        m_server = std::make_unique<ServerConnection>();
        const ServerError error = store.connect(m_server.get());
        if (error.isError())
            m_error = error.text();
        return;
    }
    const QString file = DatabaseDirectory::tableFile(store.folder(), table.fileName());
    if (!m_connection.open(file, SqlConnection::Mode::ReadOnly)) {
        m_error = SqlConnection::errorText(m_connection.lastError());
        return;
    }
    // The function exists only on the connection it is registered on, so it goes on the very
    // handle that find() queries, under the name used in its SQL.
    sqlite3 *db = SqliteRows::handle(m_connection.database());
    if (!db || sqlite3_create_function(db, "talvix_shows", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, &shows, nullptr, nullptr) != SQLITE_OK)
        m_error = QStringLiteral("O banco de dados não permite procurar.");
}

TextSearch::~TextSearch() = default;

QSqlDatabase &TextSearch::database()
{
    return m_server ? m_server->database() : m_connection.database();
}

qint64 TextSearch::find(const QString &field, const QString &foldedText, qint64 fromId,
                        Direction direction)
{
    if (!m_error.isEmpty())
        return -1;
    // The error is kept, so later calls return -1 too. As -1 also means that nothing was found,
    // only m_error tells the two apart.
    const auto failed = [this](const QSqlError &error) {
        m_error = m_server ? m_server->errorOf(error).text() : SqlConnection::errorText(error);
        return -1;
    };
    const bool next = direction == Direction::Next;
    const QString table = quoted(m_sqlName);
    QSqlQuery start(database());
    start.prepare(QStringLiteral("SELECT _ordem FROM %1 WHERE _id = ?").arg(table));
    start.addBindValue(fromId);
    if (!start.exec())
        return failed(start.lastError());
    // First the records past fromId, then from the other end up to fromId itself; every record
    // at once when fromId is not there.
    const QString past = QStringLiteral("(_ordem, _id) %1 (?, ?)").arg(next ? ">" : "<");
    QStringList ranges = {QStringLiteral("1 = 1")};
    QVariant ordem;
    if (start.next()) {
        ordem = start.value(0);
        // Pairs compare by _ordem first and by _id on a tie. From (2, 7), Next tries (2, 9) and
        // (3, 1) in the first range, then starts over and ends with (2, 5) and (2, 7).
        ranges = {past, QStringLiteral("(_ordem, _id) %1 (?, ?)").arg(next ? "<=" : ">=")};
    }
    const QString order =
        next ? QStringLiteral("_ordem, _id") : QStringLiteral("_ordem DESC, _id DESC");
    for (const QString &range : ranges) {
        // On the server, the last record of the block compared, from which the next block goes on.
        QVariant passedOrdem;
        qint64 passedId = -1;
        for (;;) {
            QSqlQuery query(database());
            query.setForwardOnly(true);
            const QString test =
                m_server ? (passedOrdem.isValid() ? QStringLiteral(" AND ") + past : QString())
                         : QStringLiteral(" AND talvix_shows(%1, ?)").arg(quoted(field));
            // On a file the test is part of the query, so one row is enough; on the server the
            // block's rows are still to be compared.
            query.prepare(QStringLiteral("SELECT _id, _ordem, %1 FROM %2 WHERE %3%4 ORDER BY %5 "
                                         "LIMIT %6")
                              .arg(quoted(field), table, range, test, order)
                              .arg(m_server ? ServerBlock : 1));
            // Values are bound in the order of their question marks: the range first, then the
            // block's start or the text. The range 1 = 1 has none, and ordem is then invalid.
            if (ordem.isValid()) {
                query.addBindValue(ordem);
                query.addBindValue(fromId);
            }
            if (passedOrdem.isValid()) {
                query.addBindValue(passedOrdem);
                query.addBindValue(passedId);
            }
            if (!m_server)
                query.addBindValue(foldedText);
            if (!query.exec())
                return failed(query.lastError());
            if (!m_server) {
                if (query.next())
                    return query.value(0).toLongLong();
                // No match in this range; the search goes on with the next one.
                break;
            }
            int rows = 0;
            for (; query.next(); ++rows) {
                if (TextMatch::contains(query.value(2).toString(), foldedText))
                    return query.value(0).toLongLong();
                // Remembered only after the record failed to match, so the next block starts just
                // past it.
                passedId = query.value(0).toLongLong();
                passedOrdem = query.value(1);
            }
            // A short block was the range's last. 2500 records take three queries, of 1000, 1000
            // and 500; exactly 1000 take a second, empty one.
            if (rows < ServerBlock)
                break;
        }
    }
    return -1;
}
