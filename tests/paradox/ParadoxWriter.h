#pragma once

#include "storage/TableDefinition.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QStringEncoder>
#include <QVariant>

extern "C" {
#include <paradox.h>
}

#include <cstring>

// Writes Paradox tables with pxlib itself, as the earlier program kept them: texts in the table's
// code page (Windows-1252 unless told), memos with their overflow in a .MB file beside the table.
namespace ParadoxWriter {

struct Field
{
    QByteArray name; // as stored in the header, already in the table's code page
    char type;
    int length;      // bytes in the record; a memo's part in the record plus 10
};

inline QByteArray windows1252(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

// The Paradox layout of one of our tables.
inline QList<Field> layoutOf(const TableDefinition &table)
{
    QList<Field> fields;
    for (const FieldDef &field : table.fields()) {
        const QByteArray name = windows1252(field.name);
        switch (field.type) {
        case FieldDef::Type::Integer:
            fields.append({name, pxfLong, 4});
            break;
        case FieldDef::Type::String:
            fields.append({name, pxfAlpha, field.size});
            break;
        case FieldDef::Type::Memo:
            fields.append({name, pxfMemoBLOb, field.size + 10});
            break;
        case FieldDef::Type::Date:
            fields.append({name, pxfDate, 4});
            break;
        case FieldDef::Type::Currency:
            fields.append({name, pxfCurrency, 8});
            break;
        }
    }
    return fields;
}

inline QList<Field> layoutOf(const QString &tableName)
{
    return layoutOf(*TableDefinition::find(tableName));
}

// Writes file (and memoFile, when given) with fields and records; a record's values are ints,
// QStrings (written in Windows-1252), QDates, doubles, or null for an empty field. Returns false
// when pxlib refuses.
inline bool write(const QString &file, const QList<Field> &fields,
                  const QList<QVariantList> &records, const QString &memoFile = QString(),
                  int codePage = 1252)
{
    pxdoc_t *doc = PX_new();
    QList<QByteArray> names;
    auto *pxFields = static_cast<pxfield_t *>(doc->malloc(
        doc, sizeof(pxfield_t) * size_t(fields.size()), "fields of the test table"));
    for (int i = 0; i < fields.size(); ++i) {
        pxFields[i].px_fname = PX_strdup(doc, fields.at(i).name.constData());
        pxFields[i].px_ftype = fields.at(i).type;
        pxFields[i].px_flen = fields.at(i).length;
        pxFields[i].px_fdc = 0;
    }
    bool ok = PX_create_file(doc, pxFields, int(fields.size()), QFile::encodeName(file).constData(),
                             pxfFileTypNonIndexDB) == 0;
    ok = ok && PX_set_value(doc, "codepage", float(codePage)) == 0;
    if (ok && !memoFile.isEmpty())
        ok = PX_set_blob_file(doc, QFile::encodeName(memoFile).constData()) == 0;
    int recordSize = 0;
    for (const Field &field : fields)
        recordSize += field.length;
    QByteArray record(recordSize, '\0');
    for (int r = 0; ok && r < records.size(); ++r) {
        record.fill('\0');
        char *data = record.data();
        for (int i = 0; i < fields.size(); ++i) {
            const Field &field = fields.at(i);
            const QVariant value = records.at(r).value(i);
            if (!value.isNull()) {
                switch (field.type) {
                case pxfLong:
                    PX_put_data_long(doc, data, 4, value.toInt());
                    break;
                case pxfDate: {
                    const QDate date = value.toDate();
                    PX_put_data_long(
                        doc, data, 4,
                        int(PX_GregorianToSdn(date.year(), date.month(), date.day()) - 1721425));
                    break;
                }
                case pxfCurrency:
                case pxfNumber:
                    PX_put_data_double(doc, data, 8, value.toDouble());
                    break;
                case pxfAlpha: {
                    QByteArray bytes = windows1252(value.toString());
                    PX_put_data_alpha(doc, data, field.length, bytes.data());
                    break;
                }
                case pxfMemoBLOb: {
                    QByteArray bytes = windows1252(value.toString());
                    if (!bytes.isEmpty())
                        ok = ok && PX_put_data_blob(doc, data, field.length, bytes.data(),
                                                    int(bytes.size())) >= 0;
                    break;
                }
                default:
                    break;
                }
            }
            data += field.length;
        }
        ok = ok && PX_put_record(doc, record.data()) >= 0;
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}

} // namespace ParadoxWriter
