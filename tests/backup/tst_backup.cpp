// Backup files: written and restored equal field by field, empty tables, damaged and crafted
// backups refused with their reason, backups without sums, a foreign log beside a backup.
#include "BackupFixture.h"

// Writes backups of a filled or empty data folder, changes the folder or the backup file, and
// compares what a restore leaves with a text snapshot taken by contents() before the change. The
// cases share no records: Qt Test calls init and cleanup around each case and each data row, so
// each starts from a new folder in m_dir. refused_data supplies the rows that refused turns into
// damaged files. Refusals are checked through the error string, since cleanup fails a case in
// which the recorder caught an error notice.
class TestBackup : public QObject, private BackupFixture
{
    Q_OBJECT

private slots:
    // Qt Test finds init and cleanup through the meta-object, and BackupFixture is no QObject, so
    // both must be slots here that pass the call on.
    void init() { BackupFixture::init(); }
    void cleanup() { BackupFixture::cleanup(); }
    void backupAndRestore();
    void emptyTables();
    void refused_data();
    void refused();
    void oldBackupWithoutSums();
    void foreignLogBesideBackup();
};

// The backup is made while a cursor holds an unposted record, then read, then restored over tables
// that were changed in the meantime.
void TestBackup::backupAndRestore()
{
    fillTables();
    const QString original = contents();
    // A record being typed is in no table, so not in the copy either.
    TableCursor pending("TblChEmitido.DB");
    QVERIFY(pending.open());
    QVERIFY(pending.append());
    QVERIFY(pending.setValue("Nominal", "pendente"));

    // The blank in the folder's name takes a path with a space through both writing and reading.
    const QString file = m_dir->home() + "/pen drive/Talvix.backup";
    QVERIFY(QDir().mkpath(m_dir->home() + "/pen drive"));
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, false, Replace, &error), qPrintable(error));
    // The cursor stays open until the backup is written, so that the unposted record exists at
    // that moment. It must be closed before the folder is listed below, because SQLite keeps the
    // log files of a table while a connection to it is open.
    pending.close();
    QVERIFY(leftovers(m_dir->home() + "/pen drive").isEmpty());
    // Reading the tables left none of their log files behind.
    QCOMPARE(QDir(m_dir->path()).entryList({"*-wal", "*-shm", "*-journal"}), QStringList());

    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    // Four banks (three filled in and one inserted), one issued check and two received ones. Had
    // the pending record been copied, the middle count would be 2.
    QCOMPARE(info->counts, QList<int>({4, 1, 2}));
    QCOMPARE(info->version, QString("1.0"));
    QVERIFY(!info->automatic);
    // secsTo is negative when the second date is the earlier one, hence the absolute value.
    QVERIFY(qAbs(info->date.secsTo(QDateTime::currentDateTime())) < 60);

    // Changes after the copy are undone by the restore.
    TableContents::fill("TblBanco.DB", "Nome", {"depois da cópia"});
    {
        // One table gains a record and another loses one, so the restore has to take away as well
        // as bring back. The block closes the cursor before the restore replaces the tables.
        TableCursor checks("TblChRecebido.DB");
        QVERIFY(checks.open());
        QVERIFY(checks.remove());
    }
    // Without this check the comparison after the restore would also pass if the changes above had
    // done nothing.
    QVERIFY(contents() != original);
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
    QVERIFY(!contents().contains("pendente"));
    QVERIFY(leftovers(m_dir->path()).isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList({"*-wal", "*-shm", "*-journal"}), QStringList());
    // The restored tables are private to the user, keep a write-ahead log as new tables do, and
    // work as before.
    QFile header(m_dir->file("TblChEmitido.DB"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    // The last two of the first 20 bytes are the write and read versions in SQLite's header; 2 in
    // both means a write-ahead log, 1 a rollback journal.
    QCOMPARE(header.read(20).right(2), QByteArray("\x02\x02"));
    // The mask 0x0077 keeps the bits of group and others. A file readable by everyone would leave
    // 0x0044 and fail.
    QCOMPARE(QFile::permissions(m_dir->file("TblBanco.DB")) & 0x0077, QFile::Permissions());
    TableContents::fill("TblBanco.DB", "Nome", {"novo"});
    // The inserted bank must still be second and the new one last, so the restore has to keep the
    // records' order and not just their values.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
             QString("Banco Um,Inserido no meio,Caixa Econômica,sem código,novo"));
}

// A backup without records is still a valid one, and restoring it empties the tables. The true
// given to write has to come back as info->automatic.
void TestBackup::emptyTables()
{
    const QString file = m_dir->home() + "/vazia.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, true, Replace, &error), qPrintable(error));
    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->counts, QList<int>({0, 0, 0}));
    QVERIFY(info->automatic);
    // Filled after the backup was made: a restore that skipped tables with a count of 0 would
    // leave these records in place.
    fillTables();
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    for (const TableDefinition &table : TableDefinition::all()) {
        TableCursor cursor(table.fileName());
        QVERIFY(cursor.open());
        QVERIFY(cursor.isEmpty());
    }
}

// The damage word selects the branch in refused, and the message is a fragment the error must
// contain. A word without a branch of its own falls to the last one, which removes the file;
// "missing" relies on that, so a new kind of damage needs its own branch.
void TestBackup::refused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    const QString alien = "não é uma cópia de segurança do Talvix";
    const QString damaged = "está danificada";
    QTest::newRow("empty file") << "empty" << alien;
    QTest::newRow("text file") << "text" << alien;
    QTest::newRow("a table of ours") << "table" << alien;
    QTest::newRow("cut in half") << "truncate" << damaged;
    QTest::newRow("pages overwritten") << "overwrite" << damaged;
    QTest::newRow("a count that does not match") << "count" << damaged;
    QTest::newRow("a count one short") << "count one short" << damaged;
    QTest::newRow("a table missing") << "drop" << damaged;
    QTest::newRow("missing file") << "missing"
                                  << "não foi encontrado";
    // Ends in a blank because the rows append the table's file name to it.
    const QString altered = "foi alterada ou está danificada: os registros de ";
    QTest::newRow("a bit flipped in a record") << "flip" << altered + "TblBanco.DB não conferem";
    QTest::newRow("a kept file changed") << "kept"
                                         << "o arquivo Empresa.json guardado nela não confere";
    // The position counts _id and _ordem too: Codigo is 3, Valor is 8, and 9 is where ValorExtenso
    // belongs.
    QTest::newRow("fields in another order")
        << "reorder"
        << "o campo 9 da tabela TblChRecebido.DB é \"Nominal TEXT\"";
    // The layout as ours, the two fields' values exchanged.
    QTest::newRow("two fields swapped") << "swap" << altered + "TblChRecebido.DB não conferem";
    QTest::newRow("a field added") << "add"
                                   << "tem o campo Extra, que não é do Talvix";
    QTest::newRow("a check the table does not have")
        << "constraint"
        << "TblBanco.DB não foi criada como as do Talvix";
    QTest::newRow("a count off by 2^32") << "wrap"
                                         << "a contagem de registros de TblChRecebido.DB";
    QTest::newRow("a folder") << "folder"
                              << "é uma pasta";
    QTest::newRow("a trigger") << "trigger"
                               << "contém um gatilho (trigger) apaga";
    QTest::newRow("an endless view") << "view"
                                     << "contém uma visão (view) TalvixCopia";
    QTest::newRow("an index") << "index"
                              << "contém um índice porNome";
}

// Each row starts from a good backup, damages it in one way and expects read and restore to refuse
// it with the same message, the data folder keeping its records.
void TestBackup::refused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    fillTables();
    // Must exist before the backup is written, so that the "kept" row has a stored file to change;
    // an UPDATE that meets no row succeeds and would damage nothing.
    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Padaria\"}");
    const QString original = contents();
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    QFile backup(file);
    QVERIFY(backup.open(QIODevice::ReadOnly));
    const QByteArray bytes = backup.readAll();
    backup.close();
    // The "overwrite" row spares the first 8192 and the last 4096 bytes. With more than 32768
    // bytes in the file, over 20480 remain between them to be spoiled.
    QVERIFY(bytes.size() > 8 * 4096);

    if (damage == "empty") {
        writeFile(file, QByteArray());
    } else if (damage == "text") {
        writeFile(file, "Codigo;Nome\r\n1;Banco Um\r\n");
    } else if (damage == "table") {
        // QFile::copy does not overwrite an existing file, so the backup has to go first.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(m_dir->file("TblBanco.DB"), file));
    } else if (damage == "truncate") {
        writeFile(file, bytes.left(bytes.size() / 2));
    } else if (damage == "overwrite") {
        QByteArray broken = bytes;
        // Starting at the third block of 4096 bytes leaves SQLite's header whole, so the file
        // still looks like a database and is to be reported as damaged, not as foreign.
        for (int i = 2 * 4096; i < broken.size() - 4096; i += 7)
            broken[i] = char(0xA5);
        writeFile(file, broken);
    } else if (damage == "count") {
        // The table holds 2 records. This row claims too many and the next one too few, so a check
        // in one direction would not do.
        runSql(file, "UPDATE TalvixTabela SET registros = 9 WHERE tabela = 'TblChRecebido'");
    } else if (damage == "count one short") {
        runSql(file, "UPDATE TalvixTabela SET registros = 1 WHERE tabela = 'TblChRecebido'");
    } else if (damage == "drop") {
        runSql(file, "DROP TABLE TblChEmitido");
    } else if (damage == "flip") {
        QByteArray flipped = bytes;
        // The search text stops before the accented letter and so is plain ASCII. Flipping 0x20 in
        // the byte after the C turns a (0x61) into A (0x41): the text stays valid and equally
        // long, and SQLite's structure is untouched, so the record's content has to be compared to
        // notice it.
        const qsizetype at = flipped.indexOf("Caixa Econ");
        QVERIFY(at > 0);
        flipped[at + 1] = char(flipped.at(at + 1) ^ 0x20);
        writeFile(file, flipped);
    } else if (damage == "kept") {
        runSql(file, "UPDATE TalvixArquivo SET conteudo = CAST('{\"Nome\": \"Outra\"}' AS BLOB)");
    } else if (damage == "reorder" || damage == "swap") {
        // The INSERT below goes by position and selects Nominal before ValorExtenso in both rows;
        // the new table's column order makes the difference. For "reorder" the table has that
        // order too, so values stay under their names but the layout is wrong. For "swap" the
        // layout is right and "Maria" lands in ValorExtenso.
        const QString columns = "_id, _ordem, Codigo, Banco, Agencia, Conta, Emissao, Valor, "
                                "%1, %2, BomPara";
        runSql(file, {"ALTER TABLE TblChRecebido RENAME TO velha",
                      "CREATE TABLE \"TblChRecebido\" (_id INTEGER PRIMARY KEY, _ordem REAL NOT "
                      "NULL, \"Codigo\" INTEGER, \"Banco\" TEXT, \"Agencia\" TEXT, \"Conta\" "
                      "TEXT, \"Emissao\" TEXT, \"Valor\" REAL, \"" +
                          QString(damage == "reorder" ? "Nominal\" TEXT, \"ValorExtenso"
                                                      : "ValorExtenso\" TEXT, \"Nominal") +
                          "\" TEXT, \"BomPara\" TEXT)",
                      "INSERT INTO TblChRecebido SELECT " +
                          (damage == "reorder" ? columns.arg("Nominal", "ValorExtenso")
                                               : columns.arg("Nominal", "ValorExtenso")) +
                          " FROM velha",
                      "DROP TABLE velha"});
    } else if (damage == "add") {
        runSql(file, "ALTER TABLE TblBanco ADD COLUMN Extra TEXT");
    } else if (damage == "constraint") {
        // chopped(1) takes off the statement's closing parenthesis so that the CHECK fits inside
        // it. The records satisfy the condition, an empty Nome included, and are copied unchanged,
        // so the definition alone differs.
        runSql(file, {"ALTER TABLE TblBanco RENAME TO velha",
                      TableDefinition::find("TblBanco.DB")->createStatement().chopped(1) +
                          ", CHECK (length(Nome) < 1000))",
                      "INSERT INTO TblBanco SELECT * FROM velha", "DROP TABLE velha"});
    } else if (damage == "wrap") {
        // 2 becomes 4294967298, which cut to 32 bits is 2 again: the count must be compared at its
        // full width.
        runSql(file, "UPDATE TalvixTabela SET registros = registros + 4294967296 WHERE tabela = "
                     "'TblChRecebido'");
    } else if (damage == "folder") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + "/dentro"));
    } else if (damage == "trigger") {
        runSql(file, "CREATE TRIGGER apaga AFTER UPDATE ON TblBanco BEGIN DELETE FROM TblBanco; "
                     "END");
    } else if (damage == "view") {
        // The recursion has no end condition, so reading this view to its end would never finish.
        // It has to be refused for being a view, before its rows are gone through.
        runSql(file, {"DROP TABLE TalvixCopia",
                      "CREATE VIEW TalvixCopia AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                      "SELECT n + 1 FROM r) SELECT 'formato' AS chave, n AS valor FROM r"});
    } else if (damage == "index") {
        runSql(file, "CREATE INDEX porNome ON TblBanco (Nome)");
    } else {
        QVERIFY(QFile::remove(file));
    }

    QVERIFY(!BackupFile::read(file, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains("x.backup"), qPrintable(error));
    // Said in Portuguese; the engine's own words only in parentheses.
    QVERIFY2(!error.section('(', 0, 0).contains("malformed"), qPrintable(error));
    // Cleared so that the message checked next comes from restore and is not the one read left.
    error.clear();
    QVERIFY(!BackupFile::restore(file, m_dir->path(), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(contents(), original);
    QVERIFY(leftovers(m_dir->path()).isEmpty());
    // The rotation's quick look refuses what is not only tables as well, and nothing is left
    // beside the backup.
    if (damage == "view" || damage == "trigger")
        QVERIFY(!BackupFile::info(file));
    // The pattern covers the names SQLite gives its companion files: -wal, -shm and -journal.
    QCOMPARE(QDir(m_dir->home()).entryList({"x.backup-*"}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A backup from before sums is read after a question and restored from the program's own
// layout: the statements it keeps are never run.
void TestBackup::oldBackupWithoutSums()
{
    fillTables();
    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Atual\"}");
    const QString original = contents();
    const QString file = m_dir->home() + "/velha.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    const QString outside = m_dir->home() + "/fora.db";
    // Turns the new backup into one of the old format: another format name, no kept files, and a
    // table of SQL statements. If run, those would attach a database outside the folder and put a
    // trigger on TblBanco; the checks at the end look for both. The doubled quotes put a quoted
    // path inside an SQL string.
    runSql(file, {"UPDATE TalvixCopia SET valor = 'Talvix cópia de segurança 1' WHERE chave = "
                  "'formato'",
                  "DROP TABLE TalvixArquivo",
                  "CREATE TABLE TalvixEsquema (tabela TEXT, ordem INTEGER, sql TEXT)",
                  "INSERT INTO TalvixEsquema VALUES ('TblBanco', 0, 'ATTACH DATABASE ''" + outside +
                      "'' AS fora')",
                  "INSERT INTO TalvixEsquema VALUES ('TblBanco', 1, 'CREATE TRIGGER apaga AFTER "
                  "UPDATE ON TblBanco BEGIN DELETE FROM TblBanco; END')"});
    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    // Reading succeeds but marks the backup as not verified, which lets a caller tell it from one
    // whose sums were compared.
    QVERIFY(!info->verified);
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
    QVERIFY(!QFile::exists(outside));
    // The backup has no kept files any more, so the one in the data folder must stay as it was.
    QCOMPARE(readAll(m_dir->path() + "/Empresa.json"), QByteArray("{\"Nome\": \"Atual\"}"));
    {
        SqlConnection restored;
        QVERIFY(restored.open(m_dir->file("TblBanco.DB"), SqlConnection::Mode::Inspect));
        QSqlQuery query(restored.database());
        QVERIFY(query.exec("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
}

// A log beside a backup, even one of the same file, is neither applied nor made.
void TestBackup::foreignLogBesideBackup()
{
    fillTables();
    const QString original = contents();
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    // The journal mode is stored in the file itself, so a later ordinary opening would look for a
    // log beside it.
    runSql(file, "PRAGMA journal_mode = WAL");
    const QString other = m_dir->home() + "/outra.backup";
    // The log is made on a twin because it must fit the backup's pages: SQLite would take it for
    // the backup's own, and an ordinary opening would then show 'do log' as the name of every
    // bank.
    QVERIFY(QFile::copy(file, other));
    QByteArray log;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "wal");
        db.setDatabaseName(other);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Turns off automatic checkpoints, so the update stays in the log instead of being moved
        // into the database file.
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint = 0"));
        QVERIFY(query.exec("UPDATE TblBanco SET Nome = 'do log'"));
        // Read while the connection is open, since closing the last one moves the log's content
        // into the database and deletes the log.
        log = readAll(other + "-wal");
        db.close();
    }
    QSqlDatabase::removeDatabase("wal");
    // An empty log would hold nothing to apply, and the case would pass without testing anything.
    QVERIFY(!log.isEmpty());
    writeFile(file + "-wal", log);
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
    // Equal bytes show that the log was neither emptied nor added to; a -shm file would show that
    // the backup had been opened with its log.
    QCOMPARE(readAll(file + "-wal"), log);
    QVERIFY(!QFile::exists(file + "-shm"));
}

// Runs the cases under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
