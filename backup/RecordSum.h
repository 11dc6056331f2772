#pragma once

#include <QByteArray>
#include <QString>

class QSqlDatabase;
struct CarriedTable;

// The sums a backup keeps of what it holds, so that a restore finds any change to it.
namespace RecordSum {

// The SHA-256 of every column of every record of a table in the database schema of db, in the
// order of its key, in hex: each value as its SQLite type (a letter), its length and its bytes
// (integers and reals as 8 bytes, big-endian; texts in UTF-8). Empty with error set when the
// table cannot be read.
QString ofTable(QSqlDatabase &db, const QString &schema, const CarriedTable &table, QString *error);
// The SHA-256 of a kept file's bytes, in hex.
QString ofBytes(const QByteArray &bytes);

} // namespace RecordSum
