// A restore is all or nothing: failing or killed before each of its steps, with something that
// is not a table at a table's place, or while another copy of the program starts.
#include "BackupFixture.h"

class TestBackupRestore : public QObject, private BackupFixture
{
    Q_OBJECT

private slots:
    void init() { BackupFixture::init(); }
    void cleanup() { BackupFixture::cleanup(); }
    void restoreFailingHalfWay_data();
    void restoreFailingHalfWay();
    void restoreLeavesWhatIsNotATable_data();
    void restoreLeavesWhatIsNotATable();
    void killedRestore();
    void noRestoreWhileAnotherCopyStarts();
};

void TestBackupRestore::restoreFailingHalfWay_data()
{
    QTest::addColumn<QString>("obstacle");

#ifdef Q_OS_UNIX
    // The disk is full while the new tables are made.
    QTest::newRow("while building") << "full";
    // Something stands where the last old table would step aside: the first two new tables have
    // already taken their names and must give them back.
    QTest::newRow("while swapping") << "swap";
#endif
    // A table still open elsewhere keeps its log beside it, which must not meet the new table.
    QTest::newRow("a table still open") << "open";
}

void TestBackupRestore::restoreFailingHalfWay()
{
    QFETCH(QString, obstacle);
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    fillTables();
    const QString original = contents();
    TableCursor open("TblChRecebido.DB");
    if (obstacle == "open")
        QVERIFY(open.open());
    bool restored = true;
#ifdef Q_OS_UNIX
    rlimit old{};
    if (obstacle == "full") {
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
#endif
    restored = BackupFile::restore(file, m_dir->path(), &error, [&](int step) {
        // Steps 1 to 4 move the first two tables; 5 moves the old third one aside.
        if (obstacle == "swap" && step == 5) {
            const QStringList folders =
                QDir(m_dir->path()).entryList({".talvix-restauracao-*"}, QDir::Dirs | QDir::Hidden);
            QCOMPARE(folders.size(), 1);
            QDir(m_dir->path()).mkpath(folders.first() + "/TblChRecebido.DB.anterior/dentro");
        }
    });
#ifdef Q_OS_UNIX
    if (obstacle == "full")
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
#endif
    QVERIFY(!restored);
    QVERIFY2(error.contains("As tabelas ficaram como estavam"), qPrintable(error));
    if (obstacle == "open")
        QVERIFY2(error.contains("ainda está aberta"), qPrintable(error));
    if (obstacle == "swap")
        QVERIFY2(error.contains("TblChRecebido.DB.anterior"), qPrintable(error));
    if (obstacle == "open") {
        QCOMPARE(open.recordCount(), 2);
        open.close();
    }
    QCOMPARE(contents(), original);
    QCOMPARE(leftovers(m_dir->path()), QStringList());
}

void TestBackupRestore::restoreLeavesWhatIsNotATable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("directory") << "directory"
                               << "um diretório";
    QTest::newRow("text file") << "text"
                               << "não é uma tabela do Talvix";
    QTest::newRow("another program's database") << "database"
                                                << "não é uma tabela do Talvix";
#ifdef Q_OS_UNIX
    QTest::newRow("dangling link") << "dangling"
                                   << "um atalho para";
    QTest::newRow("link to a table elsewhere") << "link"
                                               << "um atalho para";
    QTest::newRow("pipe") << "pipe"
                          << "um arquivo especial";
#endif
}

// Whatever stands where a table should be and is not one of our tables is neither removed nor
// replaced by a restore, which says what is there and changes no table.
void TestBackupRestore::restoreLeavesWhatIsNotATable()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    fillTables();
    const QString backup = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), backup, false, Replace, &error));
    const QString table = m_dir->file("TblBanco.DB");
    const QString elsewhere = m_dir->home() + "/outro disco/TblBanco.DB";
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
    QVERIFY(QFile::rename(table, kind == "link" ? elsewhere : table + ".guardada"));
    const QByteArray text = "Codigo;Nome\r\n1;Banco Um\r\n";
    if (kind == "directory") {
        QVERIFY(QDir().mkpath(table + "/dentro"));
    } else if (kind == "text") {
        writeFile(table, text);
    } else if (kind == "database") {
        runSql(table, "CREATE TABLE Clientes (Nome TEXT)");
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(m_dir->home() + "/disco desmontado/TblBanco.DB", table));
    } else if (kind == "link") {
        QVERIFY(QFile::link(elsewhere, table));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(table).constData(), 0600), 0);
#endif
    }
    const QString others = TableContents::stored("TblChEmitido.DB", "Nominal") + "|" +
                           TableContents::stored("TblChRecebido.DB", "Banco");

    QVERIFY(!BackupFile::restore(backup, m_dir->path(), &error));
    QVERIFY2(error.contains("As tabelas ficaram como estavam"), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(table)), qPrintable(error));
    QVERIFY2(error.contains(said), qPrintable(error));
    const QFileInfo info(table);
    if (kind == "directory") {
        QCOMPARE(QDir(table).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("dentro"));
    } else if (kind == "text") {
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    } else if (kind == "database") {
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() > 0);
        QVERIFY(!QFileInfo::exists(table + "-wal") && !QFileInfo::exists(table + "-shm"));
    } else if (kind == "dangling" || kind == "link") {
        QVERIFY(info.isSymLink());
    } else {
        QVERIFY(info.exists() && !info.isFile() && !info.isDir());
    }
    if (kind == "link")
        QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
                 QString("Banco Um,Inserido no meio,Caixa Econômica,sem código"));
    QCOMPARE(TableContents::stored("TblChEmitido.DB", "Nominal") + "|" +
                 TableContents::stored("TblChRecebido.DB", "Banco"),
             others);
    QCOMPARE(leftovers(m_dir->path()), QStringList());
}

// A restore killed before each step of its replacement: the next start finds either every old
// table and kept file or every new one, never a mix and never a table made empty, and nothing
// left behind that would stop a later restore.
void TestBackupRestore::killedRestore()
{
#ifndef RESTORE_CHILD
    QSKIP("needs a child process killed by a signal");
#else
    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Antes\"}");
    TableContents::fill("TblBanco.DB", "Nome", {"antigo"});
    const QString oldFile = m_dir->home() + "/antes.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), oldFile, false, Replace, &error));
    const QString before = everything(m_dir->path());
    fillTables();
    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Depois\"}");
    writeFile(m_dir->path() + "/LayoutsCheque.json", "{}");
    const QString newFile = m_dir->home() + "/depois.backup";
    QVERIFY(BackupFile::write(m_dir->path(), newFile, false, Replace, &error));
    const QString after = everything(m_dir->path());

    for (int step = 0;; ++step) {
        QVERIFY2(BackupFile::restore(oldFile, m_dir->path(), &error), qPrintable(error));
        QCOMPARE(everything(m_dir->path()), before);
        QProcess child;
        child.start(RESTORE_CHILD, {newFile, QString::number(step)});
        QVERIFY(child.waitForFinished(60000));
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        if (!killed)
            QCOMPARE(child.exitCode(), 0);
        {
            const TableReplacement::Lock lock(m_dir->path(), 0);
            QVERIFY(lock.isLocked());
            QVERIFY2(TableReplacement::finishInterrupted(m_dir->path(), &error), qPrintable(error));
        }
        QCOMPARE(leftovers(m_dir->path()), QStringList());
        // Before its intent is written the old files stay; from then on the new ones win.
        QCOMPARE(everything(m_dir->path()), step == 0 && killed ? before : after);
        if (!killed)
            break;
    }
#endif
}

// A copy of the program that is starting holds the tables' lock until its windows have them
// open: a restore meanwhile changes nothing and says why.
void TestBackupRestore::noRestoreWhileAnotherCopyStarts()
{
    fillTables();
    const QString original = contents();
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    const QString now = contents();
    QVERIFY(QFile::exists(m_dir->path()));
    {
        const TableReplacement::Lock lock(m_dir->path(), 0);
        QVERIFY(lock.isLocked());
        QVERIFY(!BackupFile::restore(file, m_dir->path(), &error));
        QVERIFY2(error.contains("outra cópia do Talvix está abrindo as tabelas"),
                 qPrintable(error));
        QCOMPARE(contents(), now);
        QCOMPARE(leftovers(m_dir->path()), QStringList());
    }
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
