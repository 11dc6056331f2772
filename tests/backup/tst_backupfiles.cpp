// What a backup carries besides the three tables (the kept files, the portfolio's tables), files
// readable by the user only, names never shared by two copies, and the folder of automatic
// backups: made only after a change, ten kept, the user's own copies never removed.
#include "BackupFixture.h"

class TestBackupFiles : public QObject, private BackupFixture
{
    Q_OBJECT

private slots:
    void init() { BackupFixture::init(); }
    void cleanup() { BackupFixture::cleanup(); }
    void keptFilesAndPrivacy();
    void portfolioTablesCarried();
    void namesNeverShared();
    void automaticOnlyWhenChanged();
    void rotationKeepsTen();
};

void TestBackupFiles::keptFilesAndPrivacy()
{
    fillTables();
    const QByteArray company = "{\"Nome\": \"Padaria\"}";
    const QByteArray layouts = "{\"leiautes\": [\"Banco Um\", \"Caixa\"]}";
    writeFile(m_dir->path() + "/Empresa.json", company);
    writeFile(m_dir->path() + "/LayoutsCheque.json", layouts);
    const QString original = everything(m_dir->path());
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, false, Replace, &error), qPrintable(error));
    QCOMPARE(QFile::permissions(file) & 0x0077, QFile::Permissions());

    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Outra\"}");
    QVERIFY(QFile::remove(m_dir->path() + "/LayoutsCheque.json"));
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(everything(m_dir->path()), original);
    QCOMPARE(QFile::permissions(m_dir->path() + "/Empresa.json") & 0x0077, QFile::Permissions());
    QCOMPARE(QFile::permissions(m_dir->path() + "/LayoutsCheque.json") & 0x0077,
             QFile::Permissions());

    // A backup taken without kept files takes them away again, with the tables.
    QVERIFY(QFile::remove(m_dir->path() + "/Empresa.json"));
    QVERIFY(QFile::remove(m_dir->path() + "/LayoutsCheque.json"));
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    writeFile(m_dir->path() + "/Empresa.json", company);
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QVERIFY(!QFile::exists(m_dir->path() + "/Empresa.json"));
    QCOMPARE(leftovers(m_dir->path()), QStringList());

    // The folder of the automatic backups is the user's only.
    QString written;
    QVERIFY(BackupFolder::saveCurrent(m_dir->path(), &error, &written));
    QCOMPARE(QFile::permissions(BackupFolder::path(m_dir->path())) & 0x0077, QFile::Permissions());
    QCOMPARE(QFile::permissions(written) & 0x0077, QFile::Permissions());
}

// The histories and data the portfolio keeps inside the check tables' files go with them.
void TestBackupFiles::portfolioTablesCarried()
{
    fillTables();
    for (CheckEvent::Side side : {CheckEvent::Side::Recebido, CheckEvent::Side::Emitido}) {
        CheckPortfolio portfolio(side);
        QString error;
        QVERIFY2(portfolio.open(m_dir->path(), &error), qPrintable(error));
    }
    const QString received = m_dir->file("TblChRecebido.DB");
    runSql(received, {"INSERT INTO TblChRecebido_Eventos (cheque, Tipo, Data, Obs) VALUES (1, "
                      "'Depositado', '2026-12-22', 'conta 1')",
                      "INSERT INTO TblChRecebido_Dados (cheque, Emitente, Cmc7) VALUES (1, "
                      "'Ana Emitente', '12345678')"});
    const auto portfolioRows = [&] {
        QStringList rows;
        SqlConnection in;
        if (!in.open(received, SqlConnection::Mode::ReadOnly))
            return rows;
        QSqlQuery query(in.database());
        query.exec("SELECT cheque || Tipo || Obs FROM TblChRecebido_Eventos UNION ALL SELECT "
                   "cheque || Emitente || Cmc7 FROM TblChRecebido_Dados");
        while (query.next())
            rows << query.value(0).toString();
        return rows;
    };
    const QStringList before = portfolioRows();
    QCOMPARE(before.size(), 2);
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, false, Replace, &error), qPrintable(error));
    runSql(received, {"DELETE FROM TblChRecebido_Eventos", "DELETE FROM TblChRecebido_Dados"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(portfolioRows(), before);

    // A changed history is refused as any changed record.
    runSql(file, "UPDATE TblChRecebido_Eventos SET Obs = 'conta 2'");
    QVERIFY(!BackupFile::read(file, &error));
    QVERIFY2(error.contains("os registros de TblChRecebido_Eventos de TblChRecebido.DB não "
                            "conferem"),
             qPrintable(error));
}

// Two writers never share a backup's name, nor touch what stands at a temporary name.
void TestBackupFiles::namesNeverShared()
{
    QString error;
    const QString file = m_dir->home() + "/x.backup";
    writeFile(file, "do usuário");
#ifdef Q_OS_UNIX
    const QString elsewhere = m_dir->home() + "/importante.txt";
    writeFile(elsewhere, "não apagar");
    QVERIFY(QFile::link(elsewhere, file + ".parcial"));
    // What a writer that was killed left: its temporary file and a lock of a process gone.
    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString left = m_dir->home() + "/y.backup.parcial";
    writeFile(left, "meio");
    writeFile(left + ".lock",
              QByteArray::number(pid) + "\ntalvix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
#endif
    QStringList written(8);
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&, i] {
            QString reason;
            BackupFile::write(m_dir->path(), file, true, BackupFile::Placement::NextFreeName,
                              &reason, &written[i]);
        });
    for (std::thread &writer : writers)
        writer.join();
    QCOMPARE(readAll(file), QByteArray("do usuário"));
    QStringList names = written;
    names.removeDuplicates();
    QCOMPARE(names.size(), 8);
    for (const QString &name : written) {
        QVERIFY2(name != file && BackupFile::read(name, &error), qPrintable(name + error));
        QCOMPARE(QFile::permissions(name) & 0x0077, QFile::Permissions());
    }
#ifdef Q_OS_UNIX
    QVERIFY(QFileInfo(file + ".parcial").isSymLink());
    QCOMPARE(readAll(elsewhere), QByteArray("não apagar"));
    QVERIFY(!QFile::exists(left));
#endif
    QCOMPARE(QDir(m_dir->home()).entryList({"*.parcial*"}, QDir::Files | QDir::System),
             QStringList{"x.backup.parcial"});
    // A failed backup removes only what it made.
    QVERIFY(QFile::remove(m_dir->file("TblChEmitido.DB")));
    QVERIFY(!BackupFile::write(m_dir->path(), file, true, Replace, &error));
    QVERIFY2(error.contains("não foi encontrada"), qPrintable(error));
    QCOMPARE(readAll(file), QByteArray("do usuário"));
    QCOMPARE(QDir(m_dir->home()).entryList({"*.parcial*"}, QDir::Files | QDir::System),
             QStringList{"x.backup.parcial"});
}

void TestBackupFiles::automaticOnlyWhenChanged()
{
    // The files are named by the minute: the test starts early enough in one to end in it.
    QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() < 55, 10000);
    QString error;
    QString written;
    const QString folder = BackupFolder::path(m_dir->path());
    QVERIFY2(BackupFolder::saveAutomatic(m_dir->path(), &error, &written), qPrintable(error));
    // The first one is always taken, into the folder of the database directory, named by time.
    QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(QFileInfo(written).fileName(), BackupFolder::fileName(QDateTime::currentDateTime()));
    QVERIFY(BackupFile::read(written, &error));

    QVERIFY(BackupFolder::saveAutomatic(m_dir->path(), &error, &written));
    QCOMPARE(written, QString());
    // Reading the tables changes nothing.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString());
    QVERIFY(BackupFolder::saveAutomatic(m_dir->path(), &error, &written));
    QCOMPARE(written, QString());

    QTest::qWait(20);
    TableContents::fill("TblBanco.DB", "Nome", {"novo"});
    QVERIFY(BackupFolder::saveAutomatic(m_dir->path(), &error, &written));
    QVERIFY(!written.isEmpty());
    // Taken in the same minute as the first: numbered, the first kept.
    QVERIFY2(written.endsWith(" (2).backup"), qPrintable(written));
    QCOMPARE(QDir(folder).entryList({"*.backup"}).size(), 2);
    QCOMPARE(BackupFile::read(written, &error)->counts, QList<int>({1, 0, 0}));
}

void TestBackupFiles::rotationKeepsTen()
{
    QString error;
    const QString folder = BackupFolder::path(m_dir->path());
    QVERIFY(QDir().mkpath(folder));
    // A backup the user took into the folder is not one of the automatic ones.
    const QString own = folder + "/minha.backup";
    QVERIFY(BackupFile::write(m_dir->path(), own, false, Replace, &error));
    QStringList written;
    for (int i = 0; i < 13; ++i) {
        TableContents::fill("TblBanco.DB", "Nome", {QString::number(i)});
        QString file;
        QVERIFY2(BackupFolder::saveAutomatic(m_dir->path(), &error, &file), qPrintable(error));
        QVERIFY(!file.isEmpty());
        written << QFileInfo(file).fileName();
    }
    QStringList kept = QDir(folder).entryList({"*.backup"});
    QVERIFY(kept.removeOne("minha.backup"));
    kept.sort();
    QStringList newest = written.mid(3);
    newest.sort();
    QCOMPARE(kept, newest);
    // The one taken before a restore removes none, so the backup being restored, even the
    // oldest, is still there to be read.
    QString before;
    QVERIFY(BackupFolder::saveCurrent(m_dir->path(), &error, &before));
    QCOMPARE(QDir(folder).entryList({"*.backup"}).size(), 12);
    QVERIFY(QFile::exists(folder + "/" + written.at(3)));

    // The user's copy of an automatic backup, under a name of the user's, is never rotated
    // away; a backup the user made leaves nothing for the exit to do.
    const QString copy = folder + "/minha cópia de antes da mudança.backup";
    QVERIFY(QFile::copy(before, copy));
    for (int i = 0; i < 11; ++i) {
        TableContents::fill("TblBanco.DB", "Nome", {QString::number(i)});
        QVERIFY(BackupFolder::saveAutomatic(m_dir->path(), &error));
    }
    QVERIFY(QFile::exists(copy));
    TableContents::fill("TblBanco.DB", "Nome", {"antes do pen drive"});
    QString manual;
    QVERIFY(BackupFolder::saveManual(m_dir->path(), m_dir->home() + "/pen.backup", false, &error,
                                     &manual));
    QString atExit;
    QVERIFY(BackupFolder::saveAutomatic(m_dir->path(), &error, &atExit));
    QCOMPARE(atExit, QString());
}

QTEST_GUILESS_MAIN(TestBackupFiles)
#include "tst_backupfiles.moc"
