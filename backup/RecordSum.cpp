/*
 * Reduces table records or plain bytes to a SHA-256 in hex. ofTable() feeds the values one by one
 * through addValue() into a single running hash, so the result depends on the types, the column
 * order and the record order as well as on the contents.
 */
#include "backup/RecordSum.h"

#include "backup/BackupSql.h"
#include "backup/CarriedTable.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace {

// One value into the sum: its SQLite type as a letter, its length and its bytes (integers and
// reals as 8 bytes, big-endian; texts in UTF-8).
void addValue(QCryptographicHash &hash, const QVariant &value)
{
    char type = 'T';
    QByteArray bytes;
    // Tested first, so that NULL (N, length 0) and an empty text (T, length 0) give different
    // sums.
    if (value.isNull()) {
        type = 'N';
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        type = 'I';
        bytes.resize(8);
        qToBigEndian<qint64>(value.toLongLong(), bytes.data());
    } else if (value.typeId() == QMetaType::Double) {
        type = 'R';
        bytes.resize(8);
        qToBigEndian<double>(value.toDouble(), bytes.data());
    } else if (value.typeId() == QMetaType::QByteArray) {
        type = 'B';
        bytes = value.toByteArray();
    } else {
        bytes = value.toString().toUtf8();
    }
    char length[4];
    // The length marks where a value ends: without it the texts "ab", "c" and "a", "bc" could feed
    // the same bytes. "AB" goes in as T, 00 00 00 02, 41 42.
    qToBigEndian<quint32>(quint32(bytes.size()), length);
    hash.addData(QByteArrayView(&type, 1));
    hash.addData(QByteArrayView(length, 4));
    hash.addData(bytes);
}

} // namespace

namespace RecordSum {

QString ofTable(QSqlDatabase &db, const QString &schema, const CarriedTable &table, QString *error)
{
    QSqlQuery query(db);
    // Without a fixed order SQLite may return equal tables in different orders, and their sums
    // would differ.
    if (!BackupSql::run(query,
                        QStringLiteral("SELECT %1 FROM %2.%3 ORDER BY rowid")
                            .arg(table.columnList(), schema, BackupSql::quoted(table.name)),
                        {}, error))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int columns = table.layout().names.size();
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            addValue(hash, query.value(i));
    }
    // next() returns false at the end and on an error alike; without this test a partly read table
    // would get a sum. An empty table still gives 64 digits, unlike the empty text of a failure.
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString ofBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace RecordSum
