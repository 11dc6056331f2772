#pragma once

#include "core/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// Writes rows as a CSV file that a spreadsheet set to Brazilian Portuguese opens without
// questions: UTF-8 with a byte-order mark, ";" between cells, a header row with the field names,
// amounts with a decimal comma and no grouping, dates as dd/mm/aaaa, so that amounts stay
// numbers and dates stay dates. A text the spreadsheet would take for a formula, a number, a
// code losing its leading zeros, a date, a percentage or a truth value is written as the formula
// ="text", which shows exactly the stored text and runs nothing. A cell holding ";", a quote or
// a line break is quoted, its quotes doubled and its line breaks kept. The file is readable by
// the user only.
class CsvWriter
{
public:
    // The value of one cell: row from 0, field an index into the fields.
    using Value = std::function<QVariant(int row, int field)>;
    // Told how many rows are written, now and then; returning false stops the writing.
    using Progress = std::function<bool(int rows)>;

    // Writes the file whole or not at all.
    static bool write(const QString &file, const QList<FieldDef> &fields, int rows,
                      const Value &value, const Progress &progress, QString *error);
    // The text of one cell, quoted where needed.
    static QString cell(const FieldDef &field, const QVariant &value);
};
