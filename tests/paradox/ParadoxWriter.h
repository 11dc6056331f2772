#pragma once

#include "storage/TableDefinition.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringEncoder>
#include <QVariant>

extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstring>

// Writes Paradox tables with pxlib itself, as the earlier program kept them: texts in the table's
// code page (Windows-1252 unless told), memos with their overflow in a .MB file beside the table.
namespace ParadoxWriter {

struct Field
{
    QByteArray name; // as stored in the header, already in the table's code page
    char type;
    int length; // bytes in the record; a memo's part in the record plus 10
};

// A file pxlib writes into memory and that is written to disk whole when pxlib closes it: pxlib
// writes a table's header again after each record, which on disk takes minutes for 100 000.
struct MemoryFile
{
    QString target;
    QByteArray bytes;
    qint64 position = 0;

    static std::FILE *open(const QString &target)
    {
        const cookie_io_functions_t functions = {&MemoryFile::read, &MemoryFile::write,
                                                 &MemoryFile::seek, &MemoryFile::close};
        return fopencookie(new MemoryFile{target, {}, 0}, "w+", functions);
    }
    static ssize_t read(void *cookie, char *buffer, size_t size)
    {
        auto *file = static_cast<MemoryFile *>(cookie);
        const qint64 got = qBound<qint64>(0, file->bytes.size() - file->position, qint64(size));
        std::memcpy(buffer, file->bytes.constData() + file->position, size_t(got));
        file->position += got;
        return got;
    }
    static ssize_t write(void *cookie, const char *buffer, size_t size)
    {
        auto *file = static_cast<MemoryFile *>(cookie);
        if (file->position + qint64(size) > file->bytes.size())
            file->bytes.resize(file->position + qint64(size), '\0');
        std::memcpy(file->bytes.data() + file->position, buffer, size);
        file->position += qint64(size);
        return qint64(size);
    }
    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *file = static_cast<MemoryFile *>(cookie);
        const qint64 base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? file->position
                                                 : file->bytes.size();
        file->position = *offset = base + *offset;
        return 0;
    }
    static int close(void *cookie)
    {
        auto *file = static_cast<MemoryFile *>(cookie);
        QFile out(file->target);
        const bool ok =
            out.open(QIODevice::WriteOnly) && out.write(file->bytes) == file->bytes.size();
        delete file;
        return ok ? 0 : EOF;
    }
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
    auto *pxFields = static_cast<pxfield_t *>(
        doc->malloc(doc, sizeof(pxfield_t) * size_t(fields.size()), "fields of the test table"));
    for (int i = 0; i < fields.size(); ++i) {
        pxFields[i].px_fname = PX_strdup(doc, fields.at(i).name.constData());
        pxFields[i].px_ftype = fields.at(i).type;
        pxFields[i].px_flen = fields.at(i).length;
        pxFields[i].px_fdc = 0;
    }
    // pxlib closes both files itself, as it does those it opens.
    bool ok = PX_create_fp(doc, pxFields, int(fields.size()), MemoryFile::open(file),
                           pxfFileTypNonIndexDB) == 0;
    if (ok)
        doc->px_stream->close = px_true;
    ok =
        ok && PX_set_tablename(doc, QFile::encodeName(QFileInfo(file).fileName()).constData()) == 0;
    ok = ok && PX_set_value(doc, "codepage", float(codePage)) == 0;
    if (ok && !memoFile.isEmpty()) {
        ok = PX_set_blob_fp(doc, MemoryFile::open(memoFile)) == 0;
        if (ok)
            doc->px_blob->mb_stream->close = px_true;
    }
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
