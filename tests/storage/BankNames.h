#pragma once

#include "TableContents.h"
#include "storage/TableCursor.h"

#include <QString>
#include <QStringList>

// The bank names as the cursor suites write and compare them: in table order, joined by
// commas, "~" standing for an empty name.

// The bank names as a fresh cursor reads them.
inline QString storedNames()
{
    return TableContents::stored("TblBanco.DB", "Nome");
}

// The bank names as the cursor holds them.
inline QString cursorNames(const TableCursor &cursor)
{
    QStringList names;
    const int nome = cursor.fieldIndex("Nome");
    for (int row = 0; row < cursor.recordCount(); ++row) {
        const QVariant value = cursor.valueAt(row, nome);
        names << (value.isNull() ? QStringLiteral("~") : value.toString());
    }
    return names.join(',');
}

// Writes one bank of each name.
inline void fillBanks(const QString &names)
{
    TableContents::fill("TblBanco.DB", "Nome", names.split(',', Qt::SkipEmptyParts));
}
