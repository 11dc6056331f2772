#include "paradox/PxTableReader.h"

#include "paradox/MemoView.h"
#include "paradox/PxLayout.h"
#include "paradox/RowFormat.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The file beside the table with its name and the extension .MB, in any letter case.
QString memoFile(const QFileInfo &table)
{
    const QString wanted = table.completeBaseName() + QStringLiteral(".mb");
    for (const QString &name : table.dir().entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return table.dir().filePath(name);
    }
    return QString();
}

// Paradox keeps an empty field as zero bytes. pxlib's own test for it is not to be trusted for
// integers and dates (it reads a zeroed field as the smallest integer), so it is made here.
bool isEmpty(const char *data, int length)
{
    return std::all_of(data, data + length, [](char byte) { return byte == 0; });
}

quint32 littleEndian32(const char *data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 |
           quint32(bytes[3]) << 24;
}

// Paradox counts days from 1 January of year 1, which is day 1; pxlib converts through the serial
// day number, which is that count plus this.
constexpr long SdnOfDayZero = 1721425;
// 31 December 9999, the last date a table of ours holds.
constexpr long LastDay = 3652059;
// The blocks of a .MB file, the first of them its header.
constexpr int MemoBlock = 4096;

// Remembers that pxlib reported an error; its own English text is not shown to the user.
void onPxError(pxdoc_t *, int level, const char *, void *data)
{
    if (level != PX_Warning)
        *static_cast<bool *>(data) = true;
}

} // namespace

PxTableReader::PxTableReader(const QString &file, QFile &out) : m_file(file), m_out(out) {}

PxTableReader::~PxTableReader()
{
    m_doc.reset();
    if (m_memo)
        std::fclose(m_memo);
    if (m_table)
        std::fclose(m_table);
}

void PxTableReader::run()
{
    open();
    const QJsonObject head{{RowFormat::Table, m_definition->fileName()},
                           {RowFormat::CodePage, m_codePage},
                           {RowFormat::Records, m_count}};
    write(QJsonDocument(head));
    QByteArray record(m_recordSize, Qt::Uninitialized);
    for (int recno = 0; recno < m_count; ++recno) {
        if (!PX_get_record(m_doc.get(), recno, record.data()) || m_pxFailed)
            throw PxFailure{PxFailure::tr("o registro %1 não pôde ser lido").arg(recno + 1)};
        write(QJsonDocument(values(record.data(), recno)));
    }
    write(QJsonDocument(QJsonObject{{RowFormat::End, m_count}}));
}

void PxTableReader::write(const QJsonDocument &line)
{
    m_out.write(line.toJson(QJsonDocument::Compact));
    m_out.write("\n", 1);
}

void PxTableReader::open()
{
    const QFileInfo info(m_file);
    if (!info.isFile())
        throw PxFailure{PxFailure::tr("o arquivo não foi encontrado")};
    m_table = std::fopen(QFile::encodeName(m_file).constData(), "rb");
    if (!m_table)
        throw PxFailure{PxFailure::tr("o arquivo não pôde ser aberto para leitura: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    m_doc.reset(PX_new3(onPxError, nullptr, nullptr, nullptr, &m_pxFailed));
    if (!m_doc)
        throw PxFailure{PxFailure::tr("falta memória para ler a tabela")};
    if (PX_open_fp(m_doc.get(), m_table) < 0 || m_pxFailed)
        throw PxFailure{PxFailure::tr("o arquivo não é uma tabela Paradox ou o seu cabeçalho está "
                                      "danificado")};
    const pxhead_t *head = m_doc->px_head;
    if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB)
        throw PxFailure{PxFailure::tr("o arquivo é um índice Paradox, não uma tabela")};
    if (head->px_encryption != 0)
        throw PxFailure{PxFailure::tr("a tabela está protegida por senha")};
    m_codePage = head->px_doscodepage;
    m_decoder = PxLayout::decoderFor(m_codePage);
    if (!m_decoder.isValid())
        throw PxFailure{
            PxFailure::tr("a página de código %1 da tabela não é conhecida").arg(m_codePage)};

    QStringList names;
    QList<pxfield_t> fields;
    int recordSize = 0;
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t &field = head->px_fields[i];
        names << text(field.px_fname, int(qstrlen(field.px_fname)));
        fields << field;
        recordSize += field.px_flen;
    }
    m_definition = &PxLayout::identify(names, fields);
    m_fields = fields;

    m_recordSize = head->px_recordsize;
    m_count = head->px_numrecords;
    const qint64 room = (info.size() - head->px_headersize) / qMax(1, m_recordSize) + 1;
    const qint64 blocks =
        qint64(head->px_headersize) + qint64(head->px_fileblocks) * head->px_maxtablesize * 1024;
    if (blocks > info.size())
        throw PxFailure{PxFailure::tr("o arquivo da tabela está incompleto: tem %1 bytes, e o seu "
                                      "cabeçalho pede %2")
                            .arg(info.size())
                            .arg(blocks)};
    if (recordSize != m_recordSize || m_count < 0 || m_count > room)
        throw PxFailure{
            PxFailure::tr("o cabeçalho da tabela diz %1 registros de %2 bytes, o que não cabe "
                          "num arquivo de %3 bytes")
                .arg(m_count)
                .arg(m_recordSize)
                .arg(info.size())};

    bool hasMemo = false;
    for (const FieldDef &field : m_definition->fields())
        hasMemo = hasMemo || field.type == FieldDef::Type::Memo;
    if (hasMemo)
        openMemos(info);
}

void PxTableReader::openMemos(const QFileInfo &table)
{
    const QString file = memoFile(table);
    if (file.isEmpty())
        throw PxFailure{
            PxFailure::tr("falta o arquivo de memorandos %1.MB, que fica ao lado da tabela")
                .arg(table.completeBaseName())};
    m_memoSize = QFileInfo(file).size();
    const QString name = QFileInfo(file).fileName();
    const auto damaged = [&] {
        return PxFailure{PxFailure::tr("o arquivo de memorandos %1 está danificado").arg(name)};
    };
    // A .MB file begins with its header block, of type 0, which pxlib does not check.
    QFile memos(file);
    if (!memos.open(QIODevice::ReadOnly))
        throw PxFailure{
            PxFailure::tr("o arquivo de memorandos %1 não pôde ser aberto para leitura").arg(name)};
    const QByteArray first = memos.read(MemoBlock);
    if (first.size() < MemoBlock || first.at(0) != 0)
        throw damaged();
    m_memo = MemoView::open(file, m_memoSize);
    if (!m_memo)
        throw PxFailure{
            PxFailure::tr("o arquivo de memorandos %1 não pôde ser aberto para leitura").arg(name)};
    // pxlib reports an error for a .MB file whose size is no multiple of 4 KiB, as MemoView
    // makes it, and reads it all the same; the memos are checked against the file's real
    // size as they are read.
    const bool opened = PX_set_blob_fp(m_doc.get(), m_memo) >= 0;
    m_pxFailed = false;
    // Handed to pxlib as it does with a file it opens itself, so that it also releases what it
    // keeps for the file.
    if (m_doc->px_blob && m_doc->px_blob->mb_stream) {
        m_doc->px_blob->mb_stream->close = px_true;
        m_memo = nullptr;
    }
    if (!opened)
        throw damaged();
}

QString PxTableReader::text(const char *bytes, int size)
{
    return m_decoder.decode(QByteArrayView(bytes, size));
}

QJsonArray PxTableReader::values(char *record, int recno)
{
    QJsonArray row;
    int offset = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        const pxfield_t &field = m_fields.at(i);
        row.append(value(m_definition->fields().at(i), field, record + offset, recno));
        offset += field.px_flen;
    }
    return row;
}

QJsonValue PxTableReader::value(const FieldDef &def, const pxfield_t &field, char *data, int recno)
{
    const auto damaged = [&] {
        return PxFailure{PxFailure::tr("o campo %1 do registro %2 está danificado")
                             .arg(def.name)
                             .arg(recno + 1)};
    };
    pxdoc_t *doc = m_doc.get();
    if (isEmpty(data, field.px_flen))
        return QJsonValue::Null;
    switch (def.type) {
    case FieldDef::Type::Integer: {
        long number = 0;
        if (PX_get_data_long(doc, data, field.px_flen, &number) <= 0)
            return QJsonValue::Null;
        return qint64(number);
    }
    case FieldDef::Type::Currency: {
        double amount = 0;
        if (PX_get_data_double(doc, data, field.px_flen, &amount) <= 0)
            return QJsonValue::Null;
        if (!std::isfinite(amount))
            throw damaged();
        return amount;
    }
    case FieldDef::Type::Date: {
        long day = 0;
        if (PX_get_data_long(doc, data, field.px_flen, &day) <= 0)
            return QJsonValue::Null;
        if (day < 1 || day > LastDay)
            throw damaged();
        int year = 0, month = 0, dayOfMonth = 0;
        PX_SdnToGregorian(day + SdnOfDayZero, &year, &month, &dayOfMonth);
        const QDate date(year, month, dayOfMonth);
        if (!date.isValid())
            throw damaged();
        return date.toString(Qt::ISODate);
    }
    case FieldDef::Type::String: {
        char *bytes = nullptr;
        const int got = PX_get_data_alpha(doc, data, field.px_flen, &bytes);
        if (got < 0)
            throw damaged();
        if (got == 0 || !bytes)
            return QJsonValue::Null;
        const QString result = text(bytes, int(qstrlen(bytes)));
        doc->free(doc, bytes);
        return result;
    }
    case FieldDef::Type::Memo:
        return memo(data, field.px_flen, damaged);
    }
    return QJsonValue::Null;
}

QJsonValue PxTableReader::memo(char *data, int length, const std::function<PxFailure()> &damaged)
{
    // The size and place pxlib is about to read are checked against the .MB file first, so
    // that a damaged pointer is refused instead of read past the file's end.
    const int leader = length - PxLayout::MemoPointer;
    const quint32 size = littleEndian32(data + leader + 4);
    const quint32 offset = littleEndian32(data + leader) & 0xffffff00u;
    if (size == 0)
        return QJsonValue::Null;
    if (size > quint32(leader) && (offset == 0 || qint64(offset) + size > m_memoSize))
        throw damaged();
    pxdoc_t *doc = m_doc.get();
    int modification = 0;
    int blobSize = 0;
    char *bytes = nullptr;
    const int got = PX_get_data_blob(doc, data, length, &modification, &blobSize, &bytes);
    if (got < 0 || m_pxFailed || (got > 0 && (!bytes || blobSize != int(size)))) {
        if (bytes)
            doc->free(doc, bytes);
        throw damaged();
    }
    if (got == 0 || !bytes)
        return QJsonValue::Null;
    const QString result = text(bytes, blobSize);
    doc->free(doc, bytes);
    return result;
}
