// Importing the earlier program's three Paradox tables of 100 000 records each (read by the reader
// program in its own process, rows checked, records written into our tables, the current tables
// backed up and the new ones put in place), beside pxlib alone reading the same rows and fields,
// memos included, in this process. Alternated pairs, medians and their ratio. Runs without a
// display.
#include "PairedRuns.h"
#include "ParadoxWriter.h"
#include "backup/BackupFolder.h"
#include "paradox/MemoView.h"
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"
#include "paradox/ParadoxReader.h"
#include "storage/DatabaseDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Records = 100000;

void writeTables(const QString &dir)
{
    QList<QVariantList> banks;
    QList<QVariantList> checks;
    for (int i = 0; i < Records; ++i) {
        banks.append({i, QStringLiteral("Banco Ação nº %1").arg(i), QStringLiteral("Rua São João"),
                      QStringLiteral("Goiânia"), QStringLiteral("GO"), QStringLiteral("74000-000"),
                      i % 10 == 0 ? QVariant(QString(300 + i % 7, QChar(0xe7)))
                                  : QVariant(QStringLiteral("observação curta"))});
        checks.append({i, QStringLiteral("Banco Ação nº %1").arg(i % 50), QStringLiteral("1234-5"),
                       QStringLiteral("12345-6"), QDate(2020, 1, 1).addDays(i % 3000),
                       i / 100.0 + 0.005, QStringLiteral("Um Real e Um Centavo."),
                       QStringLiteral("José da Silva"), QDate(2021, 1, 1).addDays(i % 3000),
                       QStringLiteral("29"), QStringLiteral("Fevereiro"), QStringLiteral("00"),
                       QStringLiteral("São Paulo")});
    }
    const QString bank = QDir(dir).filePath("TblBanco.DB");
    bool ok = ParadoxWriter::write(bank, ParadoxWriter::layoutOf("TblBanco.DB"), banks,
                                   QDir(dir).filePath("TblBanco.MB"));
    ok = ok && ParadoxWriter::write(QDir(dir).filePath("TblChEmitido.DB"),
                                    ParadoxWriter::layoutOf("TblChEmitido.DB"), checks);
    for (QVariantList &check : checks)
        check = check.mid(0, 9);
    ok = ok && ParadoxWriter::write(QDir(dir).filePath("TblChRecebido.DB"),
                                    ParadoxWriter::layoutOf("TblChRecebido.DB"), checks);
    if (!ok) {
        std::fputs("the Paradox tables could not be written\n", stderr);
        std::exit(1);
    }
}

// Every field of every record of one table as pxlib gives it, texts and memos turned into
// Unicode from the table's code page.
qint64 readWithPxlib(const QString &file)
{
    pxdoc_t *doc =
        PX_new3([](pxdoc_t *, int, const char *, void *) {}, nullptr, nullptr, nullptr, nullptr);
    qint64 read = 0;
    if (PX_open_file(doc, QFile::encodeName(file).constData()) == 0) {
        // The .MB file as the reader program gives it to pxlib, which could not open it itself.
        const QString memo = file.left(file.size() - 2) + QStringLiteral("MB");
        if (QFileInfo::exists(memo) &&
            PX_set_blob_fp(doc, MemoView::open(memo, QFileInfo(memo).size())) == 0)
            doc->px_blob->mb_stream->close = px_true;
        QStringDecoder decoder("windows-1252");
        const int fieldCount = PX_get_num_fields(doc);
        QByteArray record(PX_get_recordsize(doc), '\0');
        for (int recno = 0; recno < PX_get_num_records(doc); ++recno) {
            PX_get_record(doc, recno, record.data());
            char *data = record.data();
            for (int f = 0; f < fieldCount; ++f) {
                const pxfield_t *field = PX_get_field(doc, f);
                char *text = nullptr;
                int size = 0;
                long number = 0;
                double amount = 0;
                int modification = 0;
                switch (field->px_ftype) {
                case pxfAlpha:
                    if (PX_get_data_alpha(doc, data, field->px_flen, &text) > 0 && text)
                        size = int(qstrlen(text));
                    break;
                case pxfMemoBLOb:
                    PX_get_data_blob(doc, data, field->px_flen, &modification, &size, &text);
                    break;
                case pxfLong:
                case pxfDate:
                    read += PX_get_data_long(doc, data, field->px_flen, &number);
                    break;
                case pxfCurrency:
                    read += PX_get_data_double(doc, data, field->px_flen, &amount);
                    break;
                default:
                    break;
                }
                if (text) {
                    read += QString(decoder.decode(QByteArrayView(text, size))).size();
                    doc->free(doc, text);
                }
                data += field->px_flen;
            }
        }
    }
    PX_delete(doc);
    return read;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir source;
    QTemporaryDir home;
    DatabaseDirectory::setDataHome(home.path());
    QString error;
    if (!DatabaseDirectory::prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ParadoxReader::setProgram(QStringLiteral(TALVIX_PARADOX_READER));
    writeTables(source.path());
    PX_boot();

    comparePaired(
        "import of 3 Paradox tables of 100 000 records beside pxlib reading them",
        [&] {
            ParadoxImport import;
            QString failure;
            if (!import.prepare(DatabaseDirectory::path(), ParadoxFolder::read(source.path()),
                                ParadoxImport::Mode::Replace, &failure) ||
                !import.commit(&failure)) {
                std::fprintf(stderr, "%s\n", qPrintable(failure));
                std::exit(1);
            }
            // The backups each import leaves go, so that every run does the same work.
            QDir(BackupFolder::path(DatabaseDirectory::path())).removeRecursively();
        },
        [&] {
            qint64 read = 0;
            for (const QString &table : {"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"})
                read += readWithPxlib(QDir(source.path()).filePath(table));
            if (read == 0)
                std::exit(1);
        },
        5, 10.0);
    PX_shutdown();
    return 0;
}
