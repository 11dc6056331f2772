/*
 * Takes Paradox tables through the whole import without windows: ParadoxWriter writes them into a
 * temporary folder, the reader program reads them back, ParadoxImport prepares and then commits
 * them, and the stored tables are compared with the records written. The helpers before the class
 * hold those records and the comparison; those after it damage one bank table in a chosen way.
 * Each test row gets its own data directory and source folder, so rows do not depend on each
 * other. Hashes of the source files, taken before and after, show that reading and importing leave
 * them untouched.
 */
#include "ParadoxWriter.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "backup/BackupFolder.h"
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"
#include "paradox/ParadoxReader.h"
#include "storage/TableCursor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

using Records = QList<QVariantList>;
// A null value, which stands for a field left blank and is not the same as an empty text.
const QVariant Empty;

// Adds whole pieces until the text is long enough, then cuts it: "observação " has 11 characters,
// so 300 take 28 pieces, 308 characters, less the last 8. The length counts characters, not bytes.
// The piece must not be empty, or the loop would never end.
QString repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// Banks with every edge a text, an integer and a memo have: full-length names with accents and
// the signs Windows-1252 has beyond Latin-1, the largest and smallest integers, memos that fit in
// the record, that just do not, that go into small and large blocks of the .MB file, and empty.
Records banks()
{
    const QString longName = repeated(QStringLiteral("Banco Ação Ônibus € — "), 100);
    // The order matters. The codes are not sorted and one is null, so a reader or import that
    // sorted them would be noticed. The memo of record 1 fits in the record, which makes the 5000
    // characters of record 2 the first memo in the .MB file; badFilesAreRefused_data() expects
    // damage there to be reported for record 2.
    return {
        {1, longName, QStringLiteral("Rua da Conceição, nº 5 “fundos”"),
         QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("01234-567"),
         QStringLiteral("Observações: cliente desde 1998.")},
        {std::numeric_limits<int>::max(), QStringLiteral("Caixa Econômica"), Empty, Empty, Empty,
         Empty, repeated(QStringLiteral("linha com acentuação çãé\r\n"), 5000)},
        {-std::numeric_limits<int>::max(), Empty, Empty, Empty, Empty, Empty, Empty},
        {0, QStringLiteral("Exatamente 240"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("à"), 240)},
        {Empty, QStringLiteral("Um além de 240"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("é"), 241)},
        {7, QStringLiteral("Memo médio"), Empty, Empty, Empty, Empty,
         repeated(QStringLiteral("médio "), 1000)},
    };
}

// Issued checks with odd dates and amounts on the edges of the cents rule; the words as the
// earlier program wrote them.
Records issued()
{
    // Amounts such as 1.005 and 2.675 have no exact binary form and are held slightly below the
    // half cent, so plain rounding of the double would give 1.00 and 2.67 where 1.01 and 2.68 are
    // expected. Negative halves go away from zero, -0.005 to -0.01. 1e300 has to come through
    // unchanged, though its cents fit no integer type.
    return {
        {10, QStringLiteral("Banco do Brasil"), QStringLiteral("1234-5"),
         QStringLiteral("12345678-90"), QDate(2000, 2, 29), 1.005,
         QStringLiteral("Um Real e Um Centavo."), QStringLiteral("José da Silva"),
         QDate(1999, 12, 31), QStringLiteral("29"), QStringLiteral("Fevereiro"),
         QStringLiteral("00"), QStringLiteral("São João")},
        {11, Empty, Empty, Empty, Empty, 0.015, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {12, QStringLiteral("Itaú"), Empty, Empty, QDate(1, 1, 1), -2.675, Empty, Empty,
         QDate(9999, 12, 31), Empty, Empty, Empty, Empty},
        {13, Empty, Empty, Empty, QDate(2026, 12, 25), 123456789012.345,
         QStringLiteral("Um Mil,  e Quinhentos Reais."), Empty, Empty, Empty, Empty, Empty, Empty},
        {14, Empty, Empty, Empty, Empty, -0.005, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {15, Empty, Empty, Empty, Empty, 1e300, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
        {16, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty},
    };
}

// The amounts of issued() once imported: rounded to cents as a typed amount is.
const QList<QVariant> issuedAmounts = {1.01, 0.02, -2.68, 123456789012.35, -0.01, 1e300, Empty};

Records received()
{
    // 0.125 is exact in binary, a true half cent, and is expected as 0.13; rounding halves to the
    // even digit would give 0.12.
    return {
        {1, QStringLiteral("Bradesco"), QStringLiteral("0001"), QStringLiteral("999"),
         QDate(2024, 2, 29), 1500.0, QStringLiteral("Um Mil,  e Quinhentos Reais."),
         QStringLiteral("Ana Lúcia"), QDate(2024, 3, 1)},
        {2, Empty, Empty, Empty, Empty, 0.125, Empty, Empty, Empty},
    };
}

// Works on its own copy of the records and puts amounts[i] into record i. The field counts from 0,
// so the 5 used by callers is the sixth column, and there must be an amount for each record.
Records withAmounts(Records records, int field, const QList<QVariant> &amounts)
{
    for (int i = 0; i < records.size(); ++i)
        records[i][field] = amounts.at(i);
    return records;
}

// The memo file lies beside its table under the same base name. Just the last extension is
// replaced, so "TblBanco.DB" gives "TblBanco.MB" and "a.b.DB" would give "a.b.MB".
QString memoOf(const QString &table)
{
    return QFileInfo(table).path() + QLatin1Char('/') + QFileInfo(table).completeBaseName() +
           QStringLiteral(".MB");
}

// The name picks the layout as well as the file, so it must be that of a known table; tests that
// want another file name rename afterwards. Names starting with TblBanco get a memo file. A
// QVERIFY that fails in a helper like this marks the test as failed but returns from the helper
// alone, so the caller runs on.
void writeTable(const QString &dir, const QString &name, const Records &records)
{
    const QString file = QDir(dir).filePath(name);
    const bool memos = name.startsWith(QLatin1String("TblBanco"), Qt::CaseInsensitive);
    QVERIFY(ParadoxWriter::write(file, ParadoxWriter::layoutOf(name), records,
                                 memos ? memoOf(file) : QString()));
}

// Leaves four files: three tables and TblBanco.MB. The lower-case .db of one table makes the
// folder search cope with either spelling.
void writeAll(const QString &dir)
{
    writeTable(dir, QStringLiteral("TblBanco.DB"), banks());
    writeTable(dir, QStringLiteral("TblChEmitido.db"), issued());
    writeTable(dir, QStringLiteral("TblChRecebido.DB"), received());
}

// Every file of dir with the hash of its bytes.
QMap<QString, QByteArray> hashes(const QString &dir)
{
    // Two of these maps are equal when the same names hold the same bytes, so files added, removed
    // or changed all show. A directory that does not exist gives an empty map, which firstStart()
    // relies on.
    QMap<QString, QByteArray> all;
    for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            all.insert(entry.fileName(),
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return all;
}

// Every record of a table of ours in its order, as a fresh cursor reads it.
Records stored(const QString &table)
{
    // The cursor gives whole columns, so they are read in the order of the definition and then
    // turned into records. The table must be a known one, since the result of find() is used
    // unchecked.
    const TableDefinition &definition = *TableDefinition::find(table);
    QList<QVariantList> columns;
    TableCursor cursor(table);
    // A table that cannot be opened gives no records, which compareRecords() then reports as a
    // wrong count wherever records are expected.
    if (!cursor.open())
        return {};
    for (const FieldDef &field : definition.fields())
        columns << cursor.fieldValues(field.name);
    Records records(columns.first().size());
    for (const QVariantList &column : columns) {
        for (int i = 0; i < column.size(); ++i)
            records[i] << column.at(i);
    }
    return records;
}

// Stops at the first difference and names it by record and field, both counted from 1, with "~"
// for null and long texts cut to 60 characters.
void compareRecords(const Records &actual, const Records &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE(actual.at(r).size(), expected.at(r).size());
        for (int f = 0; f < expected.at(r).size(); ++f) {
            const QVariant &got = actual.at(r).at(f);
            const QVariant &want = expected.at(r).at(f);
            // Null has to meet null. Other values are compared as text, so an integer may come
            // back in another integer type, while a wrongly rounded amount still shows.
            if (got.isNull() != want.isNull() ||
                (!want.isNull() && got.toString() != want.toString()))
                QFAIL(qPrintable(QStringLiteral("record %1, field %2: %3 instead of %4")
                                     .arg(r + 1)
                                     .arg(f + 1)
                                     .arg(got.isNull() ? "~" : got.toString().left(60),
                                          want.isNull() ? "~" : want.toString().left(60))));
        }
    }
}

} // namespace

class TestParadox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryFieldType_data();
    void readsEveryFieldType();
    void findsTablesByContent();
    void importReplacesAndKeepsFiles();
    void importAppends();
    void sameTableTwiceIsRefused();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void failingReaderIsReported_data();
    void failingReaderIsReported();
    void firstStart_data();
    void firstStart();
    void manyRecords();
    void killedImport_data();
    void killedImport();

private:
    std::unique_ptr<TestDataDir> m_data;
    // The folder the Paradox files are written to, apart from the data directory they are imported
    // into.
    std::unique_ptr<QTemporaryDir> m_source;
};

// Runs before each data row. The reader program and its time limit are kept outside this object,
// so both are set again here to undo what failingReaderIsReported() changes.
void TestParadox::init()
{
    m_data = std::make_unique<TestDataDir>();
    m_source = std::make_unique<QTemporaryDir>();
    ParadoxReader::setProgram(QStringLiteral(TALVIX_PARADOX_READER));
    ParadoxReader::setTimeLimit(0);
}

// Both directories go now; left to init(), the new ones would be made before the old ones were
// destroyed.
void TestParadox::cleanup()
{
    m_source.reset();
    m_data.reset();
}

// The expected records are a column of their own because amounts come back rounded to cents, while
// everything else comes back as written.
void TestParadox::readsEveryFieldType_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Records>("records");
    QTest::addColumn<Records>("expected");
    // Whether the .MB file is made of whole 4 KiB blocks, as the earlier program's are (pxlib
    // leaves its last block short).
    QTest::addColumn<bool>("wholeBlocks");
    QTest::newRow("banks") << "TblBanco.DB" << banks() << banks() << false;
    QTest::newRow("banks, .MB in whole blocks") << "TblBanco.DB" << banks() << banks() << true;
    QTest::newRow("issued") << "TblChEmitido.db" << issued()
                            << withAmounts(issued(), 5, issuedAmounts) << false;
    QTest::newRow("received") << "TblChRecebido.DB" << received()
                              << withAmounts(received(), 5, {1500.0, 0.13}) << false;
    QTest::newRow("empty table") << "TblChRecebido.DB" << Records() << Records() << false;
}

void TestParadox::readsEveryFieldType()
{
    QFETCH(QString, table);
    QFETCH(Records, records);
    QFETCH(Records, expected);
    QFETCH(bool, wholeBlocks);
    writeTable(m_source->path(), table, records);
    if (wholeBlocks) {
        const QString memo = memoOf(QDir(m_source->path()).filePath(table));
        const qint64 size = QFileInfo(memo).size();
        // Rounds up to the next multiple of 4096: 5000 becomes 8192, and 8192 stays as it is. The
        // bytes added are zeros.
        QVERIFY(QFile::resize(memo, (size + 4095) / 4096 * 4096));
    }
    const ParadoxTable read = ParadoxReader::read(QDir(m_source->path()).filePath(table));
    QCOMPARE(read.error, QString());
    QVERIFY(read.table);
    // Compares addresses: the reader points to the shared definition and makes no copy of it. For
    // the row named TblChEmitido.db this also needs find() to accept the lower-case extension.
    QVERIFY(read.table == TableDefinition::find(table));
    QCOMPARE(read.codePage, 1252);
    compareRecords(read.records, expected);
}

void TestParadox::findsTablesByContent()
{
    // Names say nothing: a table under another name is found, a file named as a table that is
    // none is listed with its problem, and the memo file and other files are passed over.
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    QVERIFY(QFile::rename(QDir(m_source->path()).filePath("TblBanco.DB"),
                          QDir(m_source->path()).filePath("bancos antigos.dat")));
    // The memo file is renamed along with its table, since it is looked for under the table's base
    // name; the lower-case .mb must be found too.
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
    // Four files lie in the folder but two are listed. Outra.DB comes first because capitals sort
    // before small letters here.
    QCOMPARE(tables.size(), 2);
    QCOMPARE(QFileInfo(tables.at(0).file).fileName(), QStringLiteral("Outra.DB"));
    QVERIFY2(tables.at(0).error.contains("não é uma tabela Paradox"),
             qPrintable(tables.at(0).error));
    QCOMPARE(QFileInfo(tables.at(1).file).fileName(), QStringLiteral("bancos antigos.dat"));
    QCOMPARE(tables.at(1).error, QString());
    QCOMPARE(tables.at(1).table->fileName(), QStringLiteral("TblBanco.DB"));
    QCOMPARE(tables.at(1).records.size(), banks().size());
}

void TestParadox::importReplacesAndKeepsFiles()
{
    // Records that Replace has to remove. TblChEmitido stays empty, so a table with nothing to
    // replace is covered as well.
    TableContents::fill("TblBanco.DB", {{{"Nome", "Será substituído"}}});
    TableContents::fill("TblChRecebido.DB", {{{"Banco", "Também"}}});
    writeAll(m_source->path());
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    // Three tables and one memo file; the count also makes sure that the comparison at the end is
    // not between two empty maps.
    QCOMPARE(before.size(), 4);

    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QCOMPARE(tables.size(), 3);
    ParadoxImport import;
    QString error;
    QVERIFY2(import.prepare(m_data->path(), tables, ParadoxImport::Mode::Replace, &error),
             qPrintable(error));
    QVERIFY2(import.commit(&error), qPrintable(error));

    compareRecords(stored("TblBanco.DB"), banks());
    compareRecords(stored("TblChEmitido.DB"), withAmounts(issued(), 5, issuedAmounts));
    compareRecords(stored("TblChRecebido.DB"), withAmounts(received(), 5, {1500.0, 0.13}));
    // The tables as they were are in the folder of backups; nothing is left of the work.
    QCOMPARE(QDir(BackupFolder::path(m_data->path())).entryList({"*.backup"}).size(), 1);
    // The name starts with a dot, so without QDir::Hidden a work folder left behind would not be
    // listed on Unix.
    QCOMPARE(QDir(m_data->path()).entryList({".importacao-*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QCOMPARE(hashes(m_source->path()), before);
}

void TestParadox::importAppends()
{
    TableContents::fill("TblBanco.DB", {{{"Codigo", 99}, {"Nome", "Antigo"}}});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 98}, {"Valor", 2.5}}});
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    ParadoxImport import;
    QString error;
    QVERIFY2(import.prepare(m_data->path(), tables, ParadoxImport::Mode::Append, &error),
             qPrintable(error));
    QVERIFY2(import.commit(&error), qPrintable(error));

    // The record already there keeps its place and the imported ones follow it in their order.
    Records expected = {{99, "Antigo", Empty, Empty, Empty, Empty, Empty}};
    expected << banks();
    compareRecords(stored("TblBanco.DB"), expected);
    // A table not in the folder stays as it was.
    QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QStringLiteral("98"));
}

// Tables are known by their fields and not by their file names, so Bancos2.DB with its own memo
// file is a second TblBanco. ParadoxFolder lists both, and prepare() refuses the pair even in
// Append mode, leaving the stored table alone.
void TestParadox::sameTableTwiceIsRefused()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Fica"});
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    const QString copy = QDir(m_source->path()).filePath("Bancos2.DB");
    QVERIFY(
        ParadoxWriter::write(copy, ParadoxWriter::layoutOf("TblBanco.DB"), banks(), memoOf(copy)));
    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QCOMPARE(tables.size(), 2);
    ParadoxImport import;
    QString error;
    QVERIFY(!import.prepare(m_data->path(), tables, ParadoxImport::Mode::Append, &error));
    QVERIFY2(error.contains("são os dois a tabela TblBanco.DB"), qPrintable(error));
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QStringLiteral("Fica"));
}

using Spoil = std::function<void(const QString &dir)>;
// Lets a Spoil travel in a test data column. The macro has to stand at global scope and before the
// first use of the type as a column, so the unnamed namespace is closed above and opened again
// below.
Q_DECLARE_METATYPE(Spoil)

namespace {

// Replaces bytes in place. ReadWrite is needed because WriteOnly alone would empty the file on
// opening and leave nothing to damage.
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

// The bank layout with one field changed, counted from 0. A changed field without a name means
// that the field is left out.
QList<ParadoxWriter::Field> bankLayoutWith(int field, const ParadoxWriter::Field &changed)
{
    QList<ParadoxWriter::Field> fields = ParadoxWriter::layoutOf("TblBanco.DB");
    if (changed.name.isEmpty())
        fields.removeAt(field);
    else
        fields[field] = changed;
    return fields;
}

// Gives back the damage as a function to run later, once badFilesAreRefused() has written good
// tables. The parameters are captured by value because they are gone by then.
Spoil bankLayout(int field, const ParadoxWriter::Field &changed)
{
    return [=](const QString &dir) {
        const QString file = QDir(dir).filePath("TblBanco.DB");
        // Both files written by writeAll() go first, so the table with the changed layout starts
        // from nothing.
        QFile::remove(file);
        QFile::remove(memoOf(file));
        Records records = {{1, "Nome", "Rua", Empty, Empty, Empty, "memo"}};
        // Keeps the record as wide as the layout when a field is left out.
        if (changed.name.isEmpty())
            records.first().removeAt(field);
        QVERIFY(ParadoxWriter::write(file, bankLayoutWith(field, changed), records, memoOf(file)));
    };
}

} // namespace

// Each row pairs a way to damage the bank table with a part of the message expected. The lambdas
// copy bank because they run after this function has returned.
void TestParadox::badFilesAreRefused_data()
{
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
    // The record count is the four bytes at offset 6, lowest byte first, so ff ff ff 7f reads as
    // 2147483647. The reader must refuse it as more than the file can hold instead of trying to
    // read that many records.
    QTest::newRow("absurd count") << Spoil([=](const QString &dir) {
        overwrite(bank(dir), 6, QByteArray("\xff\xff\xff\x7f", 4));
    }) << "2147483647 registros";
    QTest::newRow("negative count") << Spoil([=](const QString &dir) {
        overwrite(bank(dir), 6, QByteArray("\xff\xff\xff\xff", 4));
    }) << "registros";
    // A missing or renamed field leaves a table that matches none of ours, so the message lists no
    // table to compare with.
    QTest::newRow("field missing") << bankLayout(6, {}) << "não são os de nenhuma tabela do Talvix";
    QTest::newRow("Endereço without its ç")
        << bankLayout(2, {"Endereco", pxfAlpha, 100}) << "Codigo, Nome, Endereco, Cidade";
    // When the field names all match, the table is recognised, and the message can say which field
    // differs from which table of ours.
    QTest::newRow("text size") << bankLayout(1, {"Nome", pxfAlpha, 50})
                               << "o campo Nome é texto de 50 caracteres, mas na tabela "
                                  "TblBanco.DB do Talvix é texto de 100 caracteres";
    QTest::newRow("type") << bankLayout(0, {"Codigo", pxfShort, 2})
                          << "o campo Codigo é inteiro curto, mas na tabela TblBanco.DB do "
                             "Talvix é inteiro";
    // A size of 60 is reported as 50 characters, because ten bytes of a memo field do not hold
    // text.
    QTest::newRow("memo size") << bankLayout(6, {"Obs", pxfMemoBLOb, 60})
                               << "o campo Obs é memorando de 50 caracteres";
    QTest::newRow("memo file missing")
        << Spoil([=](const QString &dir) { QFile::remove(memoOf(bank(dir))); })
        << "falta o arquivo de memorandos TblBanco.MB";
    // The first 4096 bytes of the memo file are its header, and damage there spoils the file as a
    // whole. The next row damages the block after it, so the error names the record whose memo
    // lies there.
    QTest::newRow("memo file header damaged") << Spoil([=](const QString &dir) {
        overwrite(memoOf(bank(dir)), 0, QByteArray(4096, '\xee'));
    }) << "TblBanco.MB está danificado";
    QTest::newRow("memo block damaged") << Spoil([=](const QString &dir) {
        overwrite(memoOf(bank(dir)), 4096, QByteArray(4096, '\xee'));
    }) << "o campo Obs do registro 2 está danificado";
    QTest::newRow("memo file too short")
        << Spoil([=](const QString &dir) { truncate(memoOf(bank(dir)), 100); })
        << "TblBanco.MB está danificado";
    // Keeps the header whole and 100 bytes of the first block of memos, so the file opens but the
    // memo of record 2 is cut. The 100 bytes left by the row above do not even hold a header.
    QTest::newRow("memo file cut short")
        << Spoil([=](const QString &dir) { truncate(memoOf(bank(dir)), 4096 + 100); })
        << "o campo Obs do registro 2 está danificado";
    QTest::newRow("unknown code page") << Spoil([=](const QString &dir) {
        QFile::remove(bank(dir));
        QVERIFY(ParadoxWriter::write(bank(dir), ParadoxWriter::layoutOf("TblBanco.DB"), {},
                                     memoOf(bank(dir)), 7777));
    }) << "a página de código 7777 da tabela não é conhecida";
}

void TestParadox::badFilesAreRefused()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, reason);
    TableContents::fill("TblBanco.DB", {{{"Nome", "Fica"}}});
    writeAll(m_source->path());
    // Just the bank table is damaged, so one error is expected among three tables. The hashes are
    // taken after the damage, to show what reading alone does to the files.
    spoil(m_source->path());
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    const QString backups = BackupFolder::path(m_data->path());

    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QStringList errors;
    for (const ParadoxTable &table : tables) {
        if (!table.error.isEmpty())
            errors << table.error;
    }
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(reason), qPrintable(errors.first()));
    QVERIFY(errors.first().startsWith("A tabela "));

    ParadoxImport import;
    QString error;
    // One bad table stops the whole import, and prepare() passes on that table's own message.
    QVERIFY(!import.prepare(m_data->path(), tables, ParadoxImport::Mode::Replace, &error));
    QCOMPARE(error, errors.first());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QStringLiteral("Fica"));
    // The issued checks in the folder were good, yet none may have been stored.
    QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QString());
    // With nothing replaced there is nothing to back up; the folder of backups may be missing or
    // empty.
    QVERIFY(!QDir(backups).exists() || QDir(backups).isEmpty());
    QCOMPARE(hashes(m_source->path()), before);
}

void TestParadox::failingReaderIsReported_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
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

void TestParadox::failingReaderIsReported()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // The message gives the limit of 300 milliseconds as "0,3" seconds, and the decimal comma
    // needs the Brazilian locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ParadoxReader::setProgram(program);
    ParadoxReader::setTimeLimit(300);
    const QString path = QDir(m_source->path()).filePath(file);
    // The file has to exist, though empty, so that the error comes from running the reader program
    // and not from a missing file.
    QFile touch(path);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();
    QElapsedTimer timer;
    timer.start();
    const ParadoxTable table = ParadoxReader::read(path);
    QVERIFY2(table.error.contains(reason), qPrintable(table.error));
    // What came before the failure is dropped: "cut" sends one good record, and still no records
    // and no table are given back.
    QVERIFY(table.records.isEmpty());
    QVERIFY(!table.table);
    // Far above the 300 millisecond limit, to allow for slow machines, yet enough to show that a
    // reader that hangs is given up.
    QVERIFY(timer.elapsed() < 30000);
}

// A later start is one where the directory of the user already exists. The user is told on a first
// start that does not use the fixed directory, and the import is offered when that directory also
// holds Paradox tables.
void TestParadox::firstStart_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<bool>("perUserExists");
    QTest::addColumn<bool>("usesFixed");
    QTest::addColumn<bool>("tellUser");
    QTest::addColumn<bool>("offerImport");
    QTest::newRow("no fixed directory, first start") << "none" << false << false << true << false;
    QTest::newRow("no fixed directory, later start") << "none" << true << false << false << false;
    QTest::newRow("empty fixed directory") << "empty" << false << true << false << false;
    QTest::newRow("our own tables in the fixed directory")
        << "ours" << false << true << false << false;
    QTest::newRow("Paradox tables, first start") << "paradox" << false << false << true << true;
    QTest::newRow("Paradox tables, later start") << "paradox" << true << false << false << false;
    // Another file at a table's name is not ours to use either, but there is nothing to import.
    QTest::newRow("a file named as a table that is none")
        << "junk" << false << false << true << false;
}

void TestParadox::firstStart()
{
    QFETCH(QString, fixed);
    QFETCH(bool, perUserExists);
    QFETCH(bool, usesFixed);
    QFETCH(bool, tellUser);
    QFETCH(bool, offerImport);
    const QString fixedDir = QDir(m_source->path()).filePath("Arquivos de programas");
    const QString perUserDir = QDir(m_source->path()).filePath("usuario/Corvala/Talvix");
    if (fixed != "none")
        QVERIFY(QDir().mkpath(fixedDir));
    if (perUserExists)
        QVERIFY(QDir().mkpath(perUserDir));
    if (fixed == "paradox")
        writeAll(fixedDir);
    // The new data directory already holds a file for each table, and these are copied as the
    // program's own.
    if (fixed == "ours")
        for (const TableDefinition &table : TableDefinition::all())
            QVERIFY(QFile::copy(m_data->file(table.fileName()),
                                QDir(fixedDir).filePath(table.fileName())));
    if (fixed == "junk") {
        QFile junk(QDir(fixedDir).filePath("TblBanco.DB"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Bytes that are neither a table of ours nor a Paradox one.
        junk.write(QByteArray(200, '\0'));
    }
    const QMap<QString, QByteArray> before = hashes(fixedDir);

    const ParadoxFolder::Start start = ParadoxFolder::firstStart(fixedDir, perUserDir);
    QCOMPARE(start.choice.path, usesFixed ? fixedDir : perUserDir);
    QCOMPARE(start.choice.tellUser, tellUser);
    QCOMPARE(start.offerImport, offerImport);
    // The fixed directory is only looked at. When it does not exist both maps are empty, so no
    // file may have appeared in it either.
    QCOMPARE(hashes(fixedDir), before);
}

void TestParadox::manyRecords()
{
    // 100 000 records per table come through whole and in their order.
    constexpr int Count = 100000;
    Records banksMany;
    Records checks;
    for (int i = 0; i < Count; ++i) {
        // Every tenth bank has a memo of 300 characters, more than a record holds, so 10 000 memos
        // go through the .MB file.
        banksMany.append(
            {i, QStringLiteral("Banco nº %1").arg(i), Empty, Empty, Empty, Empty,
             i % 10 == 0 ? QVariant(repeated(QStringLiteral("observação "), 300)) : Empty});
        checks.append({i, QStringLiteral("Banco nº %1").arg(i % 50), Empty, Empty,
                       QDate(2020, 1, 1).addDays(i % 3000), i / 100.0, Empty, Empty, Empty});
    }
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banksMany);
    writeTable(m_source->path(), QStringLiteral("TblChRecebido.DB"), checks);
    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QCOMPARE(tables.size(), 2);
    ParadoxImport import;
    QString error;
    QVERIFY2(import.prepare(m_data->path(), tables, ParadoxImport::Mode::Replace, &error),
             qPrintable(error));
    QVERIFY2(import.commit(&error), qPrintable(error));
    TableCursor cursor("TblChRecebido.DB");
    QVERIFY(cursor.open());
    const QVariantList codes = cursor.fieldValues("Codigo");
    QCOMPARE(codes.size(), Count);
    QCOMPARE(codes.last().toInt(), Count - 1);
    // Record 12345 was written with 12345 / 100.0, so a record lost or moved before it would show
    // another amount.
    QCOMPARE(cursor.fieldValues("Valor").at(12345).toDouble(), 123.45);
    TableCursor bankCursor("TblBanco.DB");
    QVERIFY(bankCursor.open());
    const QVariantList memos = bankCursor.fieldValues("Obs");
    QCOMPARE(memos.size(), Count);
    // 99990 is a multiple of ten and has a memo, 99991 is not and has none: memos still belong to
    // their own records near the end of the table.
    QCOMPARE(memos.at(99990).toString().size(), 300);
    QVERIFY(memos.at(99991).isNull());
}

// Counts the marks read from the child before it is killed; 3 lets it run to its end.
void TestParadox::killedImport_data()
{
    QTest::addColumn<int>("stepsBeforeKill");
    QTest::newRow("killed with the tables read") << 1;
    QTest::newRow("killed with the new tables ready") << 2;
    QTest::newRow("not killed") << 3;
}

void TestParadox::killedImport()
{
    QFETCH(int, stepsBeforeKill);
    TableContents::fill("TblBanco.DB", "Nome", {"Antigo Um", "Antigo Dois"});
    writeAll(m_source->path());
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    // Runs the import child on the same directories, reads the given number of its marks and then
    // kills it, or lets it finish when all three were asked for.
    const auto run = [&](int steps) {
        QProcess child;
        child.start(QStringLiteral(TALVIX_PARADOX_IMPORT_CHILD),
                    {QStringLiteral(TALVIX_PARADOX_READER), m_data->home(), m_source->path()});
        QVERIFY(child.waitForStarted());
        const QList<QByteArray> marks = {"lidas\n", "preparadas\n", "importadas\n"};
        for (int step = 0; step < steps; ++step) {
            // Output may arrive in pieces, so it waits until a whole line is there.
            while (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(60000));
            QCOMPARE(child.readLine(), marks.at(step));
            // The newline lets the child go on. None is sent after the last mark awaited, so the
            // child is still waiting at that step when it is killed.
            if (step + 1 < steps)
                child.write("\n");
        }
        if (steps < 3)
            child.kill();
        // The child must be gone before its tables are opened here or a second import starts.
        QVERIFY(child.waitForFinished(60000));
    };
    run(stepsBeforeKill);
    // Killed at either step, the current tables are as they were: prepare() works beside them, and
    // commit() is what replaces them.
    if (stepsBeforeKill < 3) {
        QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
                 QStringLiteral("Antigo Um,Antigo Dois"));
        QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QString());
        // An import after the killed one finds nothing in its way.
        run(3);
    }
    compareRecords(stored("TblBanco.DB"), banks());
    compareRecords(stored("TblChEmitido.DB"), withAmounts(issued(), 5, issuedAmounts));
    QCOMPARE(hashes(m_source->path()), before);
}

// No window is needed here, so the tests run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestParadox)
#include "tst_paradox.moc"
