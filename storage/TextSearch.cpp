#include "storage/TextSearch.h"

#include "core/TextMatch.h"
#include "storage/SqliteRows.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>

namespace {

// A byte of an ASCII text as TextMatch folds it: letters lowered, every space a plain one.
char foldedByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    if (c >= '\t' && c <= '\r')
        return ' ';
    return char(c);
}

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
    const unsigned char *text = sqlite3_value_text(arguments[0]);
    const int size = sqlite3_value_bytes(arguments[0]);
    const auto *what = reinterpret_cast<const char *>(sqlite3_value_text(arguments[1]));
    const int whatSize = sqlite3_value_bytes(arguments[1]);
    if (!text || !what) {
        sqlite3_result_int(context, 0);
        return;
    }
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = text[i] < 0x80;
    const bool found =
        ascii ? plainContains(text, size, what, whatSize)
              : TextMatch::contains(QString::fromUtf8(reinterpret_cast<const char *>(text), size),
                                    QString::fromUtf8(what, whatSize));
    sqlite3_result_int(context, found ? 1 : 0);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

TextSearch::TextSearch(const QString &file, const QString &sqlName) : m_sqlName(sqlName)
{
    if (!m_connection.open(file, SqlConnection::Mode::ReadOnly)) {
        m_error = SqlConnection::errorText(m_connection.lastError());
        return;
    }
    sqlite3 *db = SqliteRows::handle(m_connection.database());
    if (!db || sqlite3_create_function(db, "talvix_shows", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, &shows, nullptr, nullptr) != SQLITE_OK)
        m_error = QStringLiteral("O banco de dados não permite procurar.");
}

qint64 TextSearch::find(const QString &field, const QString &foldedText, qint64 fromId,
                        Direction direction)
{
    if (!m_error.isEmpty())
        return -1;
    const bool next = direction == Direction::Next;
    const QString table = quoted(m_sqlName);
    QSqlQuery start(m_connection.database());
    start.prepare(QStringLiteral("SELECT _ordem FROM %1 WHERE _id = ?").arg(table));
    start.addBindValue(fromId);
    if (!start.exec()) {
        m_error = SqlConnection::errorText(start.lastError());
        return -1;
    }
    // First the records past fromId, then from the other end up to fromId itself; every record
    // at once when fromId is not there.
    QStringList ranges = {QStringLiteral("1")};
    QVariant ordem;
    if (start.next()) {
        ordem = start.value(0);
        ranges = {QStringLiteral("(_ordem, _id) %1 (?, ?)").arg(next ? ">" : "<"),
                  QStringLiteral("(_ordem, _id) %1 (?, ?)").arg(next ? "<=" : ">=")};
    }
    for (const QString &range : ranges) {
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT _id FROM %1 WHERE %2 AND talvix_shows(%3, ?) "
                                     "ORDER BY %4 LIMIT 1")
                          .arg(table, range, quoted(field),
                               next ? QStringLiteral("_ordem, _id")
                                    : QStringLiteral("_ordem DESC, _id DESC")));
        if (ordem.isValid()) {
            query.addBindValue(ordem);
            query.addBindValue(fromId);
        }
        query.addBindValue(foldedText);
        if (!query.exec()) {
            m_error = SqlConnection::errorText(query.lastError());
            return -1;
        }
        if (query.next())
            return query.value(0).toLongLong();
    }
    return -1;
}
