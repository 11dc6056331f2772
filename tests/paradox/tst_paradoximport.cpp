// Importing the earlier program's Paradox tables: replacing or appending to ours, the same table
// twice, the first start offering the import, many records, and an import killed halfway.
#include "ParadoxTables.h"
#include "TableContents.h"
#include "backup/BackupFolder.h"
#include "paradox/ParadoxFolder.h"
#include "paradox/ParadoxImport.h"

#include <QProcess>

using namespace ParadoxTables;

// The import tests share one route: tables are written into m_source, ParadoxFolder::read lists
// them, ParadoxImport::prepare takes the list, and only commit changes what is stored in m_data.
// The source folder is hashed before and after where a test must show that importing leaves the
// old files alone.
class TestParadoxImport : public ParadoxFixture
{
    Q_OBJECT

private slots:
    void importReplacesAndKeepsFiles();
    void importAppends();
    void sameTableTwiceIsRefused();
    void firstStart_data();
    void firstStart();
    void manyRecords();
    void killedImport_data();
    void killedImport();
};

void TestParadoxImport::importReplacesAndKeepsFiles()
{
    // Two tables get a record that must be gone after the import, while TblChEmitido.DB starts
    // with none, so Replace is tried on filled and unfilled tables alike.
    TableContents::fill("TblBanco.DB", {{{"Nome", "Será substituído"}}});
    TableContents::fill("TblChRecebido.DB", {{{"Banco", "Também"}}});
    writeAll(m_source->path());
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    // Three tables make four files because TblBanco.DB keeps its memos in a separate .MB file.
    // ParadoxFolder::read below lists three entries, as the memo file is no table of its own.
    QCOMPARE(before.size(), 4);

    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    QCOMPARE(tables.size(), 3);
    ParadoxImport import;
    QString error;
    QVERIFY2(import.prepare(m_data->path(), tables, ParadoxImport::Mode::Replace, &error),
             qPrintable(error));
    QVERIFY2(import.commit(&error), qPrintable(error));

    compareRecords(stored("TblBanco.DB"), banks());
    // Column 5 is the amount. Its expected values are given apart from the written records, since
    // the amounts read back are not compared with what issued() and received() hold.
    compareRecords(stored("TblChEmitido.DB"), withAmounts(issued(), 5, issuedAmounts));
    compareRecords(stored("TblChRecebido.DB"), withAmounts(received(), 5, {1500.0, 0.13}));
    // The tables as they were are in the folder of backups; nothing is left of the work.
    QCOMPARE(QDir(BackupFolder::path(m_data->path())).entryList({"*.backup"}).size(), 1);
    // The name starts with a dot, so without QDir::Hidden a leftover folder would go unlisted on
    // Unix and this check would pass for nothing.
    QCOMPARE(QDir(m_data->path()).entryList({".importacao-*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    QCOMPARE(hashes(m_source->path()), before);
}

void TestParadoxImport::importAppends()
{
    // Code 99 makes the old record easy to tell from the imported ones, which must follow it.
    TableContents::fill("TblBanco.DB", {{{"Codigo", 99}, {"Nome", "Antigo"}}});
    // This table has no counterpart in the source folder, so its one record shows whether Append
    // touches tables that were not read.
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 98}, {"Valor", 2.5}}});
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    ParadoxImport import;
    QString error;
    QVERIFY2(import.prepare(m_data->path(), tables, ParadoxImport::Mode::Append, &error),
             qPrintable(error));
    QVERIFY2(import.commit(&error), qPrintable(error));

    // A bank record has seven columns; the five that fill() was not given come back as Empty.
    Records expected = {{99, "Antigo", Empty, Empty, Empty, Empty, Empty}};
    expected << banks();
    compareRecords(stored("TblBanco.DB"), expected);
    // A table not in the folder stays as it was.
    QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QStringLiteral("98"));
}

void TestParadoxImport::sameTableTwiceIsRefused()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Fica"});
    writeTable(m_source->path(), QStringLiteral("TblBanco.DB"), banks());
    const QString copy = QDir(m_source->path()).filePath("Bancos2.DB");
    // The copy has the layout and records of TblBanco.DB under another file name. Tables are
    // recognised by their fields, so both files stand for the same table.
    QVERIFY(
        ParadoxWriter::write(copy, ParadoxWriter::layoutOf("TblBanco.DB"), banks(), memoOf(copy)));
    const QList<ParadoxTable> tables = ParadoxFolder::read(m_source->path());
    // Reading accepts both files without judging the pair; the clash is found only in prepare,
    // which sees the whole list.
    QCOMPARE(tables.size(), 2);
    ParadoxImport import;
    QString error;
    // Append could have added both files one after the other, but the duplicate is refused in this
    // mode too. As prepare fails, commit is not called and the stored record must stay.
    QVERIFY(!import.prepare(m_data->path(), tables, ParadoxImport::Mode::Append, &error));
    QVERIFY2(error.contains("são os dois a tabela TblBanco.DB"), qPrintable(error));
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QStringLiteral("Fica"));
}

void TestParadoxImport::firstStart_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<bool>("perUserExists");
    QTest::addColumn<bool>("usesFixed");
    // In these rows tellUser is true exactly when the per-user directory is chosen and did not
    // exist yet. offerImport needs Paradox tables in the fixed directory as well.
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

void TestParadoxImport::firstStart()
{
    QFETCH(QString, fixed);
    QFETCH(bool, perUserExists);
    QFETCH(bool, usesFixed);
    QFETCH(bool, tellUser);
    QFETCH(bool, offerImport);
    const QString fixedDir = QDir(m_source->path()).filePath("Arquivos de programas");
    const QString perUserDir = QDir(m_source->path()).filePath("usuario/Corvala/Talvix");
    // For "none" the directory is not created, so firstStart is handed a path that does not exist.
    if (fixed != "none")
        QVERIFY(QDir().mkpath(fixedDir));
    if (perUserExists)
        QVERIFY(QDir().mkpath(perUserDir));
    if (fixed == "paradox")
        writeAll(fixedDir);
    // Real table files are copied from m_data because a file's name alone does not make it ours,
    // as the "junk" row shows.
    if (fixed == "ours")
        for (const TableDefinition &table : TableDefinition::all())
            QVERIFY(QFile::copy(m_data->file(table.fileName()),
                                QDir(fixedDir).filePath(table.fileName())));
    if (fixed == "junk") {
        // The QFile closes at the end of this block, which flushes the 200 bytes before hashes()
        // and firstStart() look at the directory.
        QFile junk(QDir(fixedDir).filePath("TblBanco.DB"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(200, '\0'));
    }
    const QMap<QString, QByteArray> before = hashes(fixedDir);

    const ParadoxFolder::Start start = ParadoxFolder::firstStart(fixedDir, perUserDir);
    QCOMPARE(start.choice.path, usesFixed ? fixedDir : perUserDir);
    QCOMPARE(start.choice.tellUser, tellUser);
    QCOMPARE(start.offerImport, offerImport);
    // Choosing a directory must only look: nothing in the fixed one may be added, changed or
    // removed.
    QCOMPARE(hashes(fixedDir), before);
}

void TestParadoxImport::manyRecords()
{
    // 100 000 records per table come through whole and in their order.
    constexpr int Count = 100000;
    Records banksMany;
    Records checks;
    for (int i = 0; i < Count; ++i) {
        // Codigo equals the position in the list, so lost or reordered records show in the checks
        // below. Every tenth bank gets a memo of 300 characters and the others get none.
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
    // Amounts are i / 100.0, so position 12345 must hold 123.45; a shift of one record would give
    // 123.44 or 123.46.
    QCOMPARE(cursor.fieldValues("Valor").at(12345).toDouble(), 123.45);
    TableCursor bankCursor("TblBanco.DB");
    QVERIFY(bankCursor.open());
    const QVariantList memos = bankCursor.fieldValues("Obs");
    QCOMPARE(memos.size(), Count);
    // 99990 is divisible by 10 and has a memo, while its neighbour 99991 must read back as null,
    // not as a memo that slipped to the next record.
    QCOMPARE(memos.at(99990).toString().size(), 300);
    QVERIFY(memos.at(99991).isNull());
}

void TestParadoxImport::killedImport_data()
{
    // Counts the marks read from the child before it is killed. Three is the full number, so that
    // row lets it finish.
    QTest::addColumn<int>("stepsBeforeKill");
    QTest::newRow("killed with the tables read") << 1;
    QTest::newRow("killed with the new tables ready") << 2;
    QTest::newRow("not killed") << 3;
}

void TestParadoxImport::killedImport()
{
    QFETCH(int, stepsBeforeKill);
    TableContents::fill("TblBanco.DB", "Nome", {"Antigo Um", "Antigo Dois"});
    writeAll(m_source->path());
    const QMap<QString, QByteArray> before = hashes(m_source->path());
    // Runs the import in a process of its own, so that it can be killed without ending the test.
    // The lambda must return nothing, because QVERIFY and QCOMPARE leave it with a plain return.
    const auto run = [&](int steps) {
        QProcess child;
        child.start(QStringLiteral(TALVIX_PARADOX_IMPORT_CHILD),
                    {QStringLiteral(TALVIX_PARADOX_READER), m_data->home(), m_source->path()});
        QVERIFY(child.waitForStarted());
        const QList<QByteArray> marks = {"lidas\n", "preparadas\n", "importadas\n"};
        for (int step = 0; step < steps; ++step) {
            // Output may arrive in pieces, so this waits for a whole line; reading sooner could
            // return part of a mark. Each wait lasts at most 60 seconds.
            while (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(60000));
            QCOMPARE(child.readLine(), marks.at(step));
            // The child gets a newline after every mark but the last. With two steps it is sent
            // one after "lidas" and is killed once "preparadas" has been read.
            if (step + 1 < steps)
                child.write("\n");
        }
        if (steps < 3)
            child.kill();
        // The process must be gone, killed or finished, before the stored tables are looked at.
        QVERIFY(child.waitForFinished(60000));
    };
    run(stepsBeforeKill);
    if (stepsBeforeKill < 3) {
        // Until the import is committed the old records must stay, even when the new tables were
        // already prepared. stored() joins a column's values with commas and gives an empty string
        // for a table without records.
        QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
                 QStringLiteral("Antigo Um,Antigo Dois"));
        QCOMPARE(TableContents::stored("TblChEmitido.DB", "Codigo"), QString());
        // An import after the killed one finds nothing in its way.
        run(3);
    }
    // Both routes end here: the import that was never killed, and the one run again after a kill.
    compareRecords(stored("TblBanco.DB"), banks());
    compareRecords(stored("TblChEmitido.DB"), withAmounts(issued(), 5, issuedAmounts));
    QCOMPARE(hashes(m_source->path()), before);
}

QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
