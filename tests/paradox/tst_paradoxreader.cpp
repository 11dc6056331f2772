// Reading the earlier program's Paradox tables: every field type, tables found by what they hold,
// damaged or foreign files refused with their reason, and a reader program that fails.
#include "ParadoxTables.h"
#include "TableContents.h"
#include "backup/BackupFolder.h"
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"

#include <functional>

using namespace ParadoxTables;

using Spoil = std::function<void(const QString &dir)>;
// Lets QVariant hold a Spoil, which addColumn and QFETCH need to carry a function in a row of test
// data.
Q_DECLARE_METATYPE(Spoil)

namespace {

// Changes bytes in place. ReadWrite keeps the rest of the file, where WriteOnly alone would empty
// it first.
void overwrite(const QString &file, qint64 at, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::ReadWrite));
    QVERIFY(out.seek(at));
    out.write(bytes);
}

void truncate(const QString &file, qint64 size)
{
    QVERIFY(QFile::resize(file, size));
}

// Returns the bank layout with one field replaced, or removed when the given field has no name.
// Passing {} therefore drops the field.
QList<ParadoxWriter::Field> bankLayoutWith(int field, const ParadoxWriter::Field &changed)
{
    QList<ParadoxWriter::Field> fields = ParadoxWriter::layoutOf("TblBanco.DB");
    if (changed.name.isEmpty())
        fields.removeAt(field);
    else
        fields[field] = changed;
    return fields;
}

// Returns an action that swaps the good bank table for one with a changed layout. The action runs
// later, in badFilesAreRefused, after this call has ended, so it captures its arguments by value.
Spoil bankLayout(int field, const ParadoxWriter::Field &changed)
{
    return [=](const QString &dir) {
        const QString file = QDir(dir).filePath("TblBanco.DB");
        QFile::remove(file);
        QFile::remove(memoOf(file));
        Records records = {{1, "Nome", "Rua", Empty, Empty, Empty, "memo"}};
        // The value is dropped at the same index as the field, so the remaining values still line
        // up with the layout.
        if (changed.name.isEmpty())
            records.first().removeAt(field);
        QVERIFY(ParadoxWriter::write(file, bankLayoutWith(field, changed), records, memoOf(file)));
    };
}

} // namespace

class TestParadoxReader : public ParadoxFixture
{
    Q_OBJECT

private slots:
    void readsEveryFieldType_data();
    void readsEveryFieldType();
    void findsTablesByContent();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void failingReaderIsReported_data();
    void failingReaderIsReported();
};

void TestParadoxReader::readsEveryFieldType_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Records>("records");
    QTest::addColumn<Records>("expected");
    // Whether the .MB file is made of whole 4 KiB blocks, as the earlier program's are (pxlib
    // leaves its last block short).
    QTest::addColumn<bool>("wholeBlocks");
    QTest::newRow("banks") << "TblBanco.DB" << banks() << banks() << false;
    QTest::newRow("banks, .MB in whole blocks") << "TblBanco.DB" << banks() << banks() << true;
    // The extension is in lower case here, so the table must be recognised whatever the case of
    // its file name.
    QTest::newRow("issued") << "TblChEmitido.db" << issued()
                            << withAmounts(issued(), 5, issuedAmounts) << false;
    QTest::newRow("received") << "TblChRecebido.DB" << received()
                              << withAmounts(received(), 5, {1500.0, 0.13}) << false;
    // A table without records is valid: it must be recognised and read without an error.
    QTest::newRow("empty table") << "TblChRecebido.DB" << Records() << Records() << false;
}

void TestParadoxReader::readsEveryFieldType()
{
    QFETCH(QString, table);
    QFETCH(Records, records);
    QFETCH(Records, expected);
    QFETCH(bool, wholeBlocks);
    writeTable(m_source->path(), table, records);
    if (wholeBlocks) {
        const QString memo = memoOf(QDir(m_source->path()).filePath(table));
        const qint64 size = QFileInfo(memo).size();
        // Rounds the size up to a multiple of 4096: 5000 becomes 8192, and 4096 stays 4096. resize
        // fills the added bytes with zeros.
        QVERIFY(QFile::resize(memo, (size + 4095) / 4096 * 4096));
    }
    const ParadoxTable read = ParadoxReader::read(QDir(m_source->path()).filePath(table));
    QCOMPARE(read.error, QString());
    // Checked before the comparison below, which would also hold if both pointers were null.
    QVERIFY(read.table);
    QVERIFY(read.table == TableDefinition::find(table));
    QCOMPARE(read.codePage, 1252);
    compareRecords(read.records, expected);
}

void TestParadoxReader::findsTablesByContent()
{
    // Names say nothing: a table under another name is found, a file named as a table that is
    // none is listed with its problem, and the memo file and other files are passed over.
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    QVERIFY(QFile::rename(QDir(m_source->path()).filePath("TblBanco.DB"),
                          QDir(m_source->path()).filePath("bancos antigos.dat")));
    // The memo file is looked for under the table's own base name, so it has to be renamed along
    // with the table. Otherwise the table would be refused for its missing memos.
    QVERIFY(QFile::rename(QDir(m_source->path()).filePath("TblBanco.MB"),
                          QDir(m_source->path()).filePath("bancos antigos.mb")));
    QFile junk(QDir(m_source->path()).filePath("Outra.DB"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QFile text(QDir(m_source->path()).filePath("leia-me.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("texto");
    text.close();

    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    // The folder holds four files. The memo file and the text file are skipped without a word, but
    // Outra.DB is reported because its extension claims a table.
    QCOMPARE(tables.size(), 2);
    // The checks depend on the order of the list, which is not alphabetical without regard to
    // case: Outra.DB stands before bancos antigos.dat.
    QCOMPARE(QFileInfo(tables.at(0).file).fileName(), QStringLiteral("Outra.DB"));
    QVERIFY2(tables.at(0).error.contains("não é uma tabela Paradox"),
             qPrintable(tables.at(0).error));
    QCOMPARE(QFileInfo(tables.at(1).file).fileName(), QStringLiteral("bancos antigos.dat"));
    QCOMPARE(tables.at(1).error, QString());
    QCOMPARE(tables.at(1).table->fileName(), QStringLiteral("TblBanco.DB"));
    QCOMPARE(tables.at(1).records.size(), banks().size());
}

void TestParadoxReader::badFilesAreRefused_data()
{
    // Each action damages the files that writeAll has put in the folder, and the reason is a part
    // of the message expected for it.
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("reason");
    const auto bank = [](const QString &dir) { return QDir(dir).filePath("TblBanco.DB"); };

    QTest::newRow("empty file") << Spoil([=](const QString &dir) { truncate(bank(dir), 0); })
                                << "não é uma tabela Paradox";
    QTest::newRow("wrong header") << Spoil([=](const QString &dir) {
        overwrite(bank(dir), 0, QByteArray(64, '\x7f'));
    }) << "não é uma tabela Paradox";
    QTest::newRow("truncated") << Spoil([=](const QString &dir) {
        truncate(bank(dir), QFileInfo(bank(dir)).size() / 2);
    }) << "o arquivo da tabela está incompleto";
    // The record count is four bytes at offset 6, lowest byte first, so ff ff ff 7f is 2147483647,
    // the largest signed 32-bit number.
    QTest::newRow("absurd count") << Spoil([=](const QString &dir) {
        overwrite(bank(dir), 6, QByteArray("\xff\xff\xff\x7f", 4));
    }) << "2147483647 registros";
    // All bits set is -1 when read as signed. The row asks only for the word "registros" and
    // leaves open how the number is shown.
    QTest::newRow("negative count") << Spoil([=](const QString &dir) {
        overwrite(bank(dir), 6, QByteArray("\xff\xff\xff\xff", 4));
    }) << "registros";
    // Field 6 is Obs, the last one, so the other six still match the bank table and the layout
    // must be refused all the same.
    QTest::newRow("field missing") << bankLayout(6, {}) << "não são os de nenhuma tabela do Talvix";
    QTest::newRow("Endereço without its ç")
        << bankLayout(2, {"Endereco", pxfAlpha, 100}) << "Codigo, Nome, Endereco, Cidade";
    QTest::newRow("text size") << bankLayout(1, {"Nome", pxfAlpha, 50})
                               << "o campo Nome é texto de 50 caracteres, mas na tabela "
                                  "TblBanco.DB do Talvix é texto de 100 caracteres";
    QTest::newRow("type") << bankLayout(0, {"Codigo", pxfShort, 2})
                          << "o campo Codigo é inteiro curto, mas na tabela TblBanco.DB do "
                             "Talvix é inteiro";
    // The width of 60 is reported as 50 characters: ten bytes of a memo field are not counted as
    // text.
    QTest::newRow("memo size") << bankLayout(6, {"Obs", pxfMemoBLOb, 60})
                               << "o campo Obs é memorando de 50 caracteres";
    QTest::newRow("memo file missing")
        << Spoil([=](const QString &dir) { QFile::remove(memoOf(bank(dir))); })
        << "falta o arquivo de memorandos TblBanco.MB";
    QTest::newRow("memo file header damaged") << Spoil([=](const QString &dir) {
        overwrite(memoOf(bank(dir)), 0, QByteArray(4096, '\xee'));
    }) << "TblBanco.MB está danificado";
    // The first 4096 bytes stay intact, so the memo file still opens and the error names one field
    // of one record instead of the whole file.
    QTest::newRow("memo block damaged") << Spoil([=](const QString &dir) {
        overwrite(memoOf(bank(dir)), 4096, QByteArray(4096, '\xee'));
    }) << "o campo Obs do registro 2 está danificado";
    QTest::newRow("memo file too short")
        << Spoil([=](const QString &dir) { truncate(memoOf(bank(dir)), 100); })
        << "TblBanco.MB está danificado";
    // 4196 bytes keep the first block and 100 bytes of the next. The file is accepted, but the
    // memo of record 2 is cut off, unlike in the row above, where the first block itself is cut.
    QTest::newRow("memo file cut short")
        << Spoil([=](const QString &dir) { truncate(memoOf(bank(dir)), 4096 + 100); })
        << "o campo Obs do registro 2 está danificado";
    // The table is written without records, so an unknown code page is refused even when there is
    // no text to decode.
    QTest::newRow("unknown code page") << Spoil([=](const QString &dir) {
        QFile::remove(bank(dir));
        QVERIFY(ParadoxWriter::write(bank(dir), ParadoxWriter::layoutOf("TblBanco.DB"), {},
                                     memoOf(bank(dir)), 7777));
    }) << "a página de código 7777 da tabela não é conhecida";
}

void TestParadoxReader::badFilesAreRefused()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, reason);
    TableContents::fill("TblBanco.DB", {{{"Nome", "Fica"}}});
    writeAll(m_source->path());
    spoil(m_source->path());
    // Taken after the damage is done, so the comparison at the end covers only what reading and
    // importing do.
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    const QString backups = BackupFolder::path(m_data->path());

    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QStringList errors;
    for (const ParadoxTable &table : tables) {
        if (!table.error.isEmpty())
            errors << table.error;
    }
    // Only the spoiled table may report an error; the other tables in the folder must still read
    // well.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(reason), qPrintable(errors.first()));
    QVERIFY(errors.first().startsWith("A tabela "));

    ParadoxImport import;
    QString error;
    // One bad table stops the whole import, and prepare passes on that table's own message
    // unchanged.
    QVERIFY(!import.prepare(m_data->path(), tables, ParadoxImport::Mode::Replace, &error));
    QCOMPARE(error, errors.first());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QStringLiteral("Fica"));
    // The issued cheques were readable, yet they must not be imported without the rest.
    QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QString());
    // A refused import must not leave a backup behind, since nothing was replaced. The folder may
    // be absent or empty.
    QVERIFY(!QDir(backups).exists() || QDir(backups).isEmpty());
    QCOMPARE(hashes(m_source->path()), before);
}

void TestParadoxReader::failingReaderIsReported_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // One program serves four rows, and only the file name tells it which failure to produce.
    const QString fake = QStringLiteral(TALVIX_PARADOX_DOUBLE);
    QTest::newRow("crash") << fake << "crash.DB"
                           << "parou de funcionar";
    QTest::newRow("hang") << fake << "hang.DB"
                          << "não terminou em 0,3 segundos";
    QTest::newRow("cut short") << fake << "cut.DB"
                               << "a leitura parou no registro 2 de 3";
    QTest::newRow("garbage") << fake << "garbage.DB"
                             << "uma resposta que não se entende";
    QTest::newRow("missing") << QDir::temp().filePath("talvix-no-such-reader") << "TblBanco.DB"
                             << "não pôde ser iniciado";
}

void TestParadoxReader::failingReaderIsReported()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // The message for "hang" is expected to say "0,3", and the decimal comma comes from this
    // locale. The 300 milliseconds set below are the 0.3 seconds it names.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ParadoxReader::setProgram(program);
    ParadoxReader::setTimeLimit(300);
    const QString path = QDir(m_source->path()).filePath(file);
    // An empty file is enough, because the failure tested here lies in the reader program and not
    // in the table.
    QFile touch(path);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();
    QElapsedTimer timer;
    timer.start();
    const ParadoxTable table = ParadoxReader::read(path);
    QVERIFY2(table.error.contains(reason), qPrintable(table.error));
    // Holds for "cut short" too: records that arrived before the reader stopped are dropped, so a
    // partial table cannot be taken for a whole one.
    QVERIFY(table.records.isEmpty());
    QVERIFY(!table.table);
    // Far above the limit of 300 milliseconds, to allow for a slow machine while still catching a
    // read that waits for the hung program.
    QVERIFY(timer.elapsed() < 30000);
}

QTEST_GUILESS_MAIN(TestParadoxReader)
#include "tst_paradoxreader.moc"
