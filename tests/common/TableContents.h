#pragma once

#include "storage/TableCursor.h"

#include <QStringList>
#include <QtTest>

// Writing a table's records and reading them back through fresh cursors.
namespace TableContents {

// Writes records given as field=value lists, e.g. {{"Nome", "Banco Um"}}.
inline void fill(const QString &table, const QList<QList<QPair<QString, QVariant>>> &records)
{
    TableCursor writer(table);
    QVERIFY(writer.open());
    for (const auto &record : records) {
        QVERIFY(writer.append());
        for (const auto &field : record)
            QVERIFY(writer.setValue(field.first, field.second));
        QVERIFY(writer.post());
    }
}

// Writes one record per value, setting only field.
inline void fill(const QString &table, const QString &field, const QStringList &values)
{
    QList<QList<QPair<QString, QVariant>>> records;
    for (const QString &value : values)
        records.append({{field, value}});
    fill(table, records);
}

// One field of every record in table order, as a fresh cursor reads it; "~" is the empty value.
inline QString stored(const QString &table, const QString &field)
{
    TableCursor reader(table);
    if (!reader.open())
        return "<not open>";
    QStringList values;
    for (const QVariant &value : reader.fieldValues(field))
        values << (value.isNull() ? QStringLiteral("~") : value.toString());
    return values.join(',');
}

} // namespace TableContents
