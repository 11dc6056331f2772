// The tables' files in the data folder, SQLite's alone: made private and with their order index,
// left alone when they are not ours or not files, opened with a reason when they cannot be, a
// post kept when the program is killed right after it, and many copies starting at once.
#include "BankNames.h"
#include "CursorReports.h"
#include "EngineFixture.h"
#include "TestDataDir.h"
#include "storage/DatabaseDirectory.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Runs DatabaseDirectory::prepare and the cursor's open against real files, then looks at the
// files themselves as well as at the errors reported. Each case gets its own data folder from
// TestDataDir; with false the folder is left unmade, so a case can first put something else at a
// table's path. Two cases instead start child programs and read back what those stored. Qt Test
// calls a slot ending in _data before the one it is named after, which then runs once per row.
class TestTableCursorFiles : public QObject
{
    Q_OBJECT

private slots:
    void openFailures_data();
    void openFailures();
    void foreignFileIsLeftAlone_data();
    void foreignFileIsLeftAlone();
    void postSurvivesKill();
    void prepareCreatesPrivateTables();
    void firstStartOfManyCopies();
    void nothingAtATablePathIsReplaced_data();
    void nothingAtATablePathIsReplaced();
    void dataDirectoryOnAMissingDriveIsNotMade();
    void orderIndexMadeAndUpgraded();

private:
    // Never started: the tables of the case's data folder.
    EngineFixture m_engine;
};

void TestTableCursorFiles::openFailures_data()
{
    // With false there is no data folder at all; with true the folder is ready and it is the
    // table's name that is unknown.
    QTest::addColumn<bool>("prepare");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing directory") << false << "TblBanco.DB"
                                       << "não foi encontrada";
    QTest::newRow("unknown table") << true << "TblOutra.DB"
                                   << "não existe";
}

void TestTableCursorFiles::openFailures()
{
    QFETCH(bool, prepare);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    TestDataDir dir(prepare);
    CursorReports notices;
    TableCursor cursor(table);
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(cursor.state(), TableCursor::Inactive);
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains(expected), qPrintable(notices.errors.first()));
    // SQLite creates a missing file when it opens one, so a failed open must be shown to leave
    // nothing under the name asked for.
    QVERIFY(!QFile::exists(dir.file(table)));
}

void TestTableCursorFiles::foreignFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    // The bytes are computed, so each run gets the same ones: 0, 138, 25 and so on, repeating
    // after 251. They do not begin with SQLite's file header.
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919) % 251));
    QTest::newRow("random bytes") << noise;
    // SQLite takes a file of no bytes for a new, empty database, so without a check of its own the
    // program could fill this one with a table.
    QTest::newRow("empty file") << QByteArray();
    // This text is a marker, not the content: the test builds a real database for this row and
    // puts that file's bytes in its place.
    QTest::newRow("another program's database") << QByteArray("sqlite");
}

void TestTableCursorFiles::foreignFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    TestDataDir dir(false);
    QVERIFY(QDir().mkpath(dir.path()));
    const QString file = QDir(dir.path()).filePath("TblBanco.DB");
    if (content == "sqlite") {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("CREATE TABLE agenda (nome TEXT)"));
        db.close();
        // The handle has to be let go before removeDatabase, or Qt warns that the connection is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        // Taken after the connection is closed, these are the bytes the file must still have at
        // the end.
        content = read.readAll();
    } else {
        QFile write(file);
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(content);
    }

    CursorReports notices;
    QString error;
    // A foreign file at a table's path does not make the preparation fail; the error comes when
    // that table is opened.
    QVERIFY(DatabaseDirectory::prepare(&error));
    // The name is given in lower case although the file is TblBanco.DB, so the open has to find
    // the same file on a system that tells the cases apart.
    TableCursor cursor("tblbanco.db");
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains("Não foi possível abrir a tabela"),
             qPrintable(notices.errors.first()));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), content);
    // The filter ignores case and matches part of a name, so it would also show a second
    // tblbanco.db or a journal such as TblBanco.DB-wal left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter("TblBanco", Qt::CaseInsensitive),
             QStringList({"TblBanco.DB"}));
}

void TestTableCursorFiles::postSurvivesKill()
{
#ifdef Q_OS_UNIX
    TestDataDir dir;
    QProcess child;
    child.start(CRASH_CHILD, QStringList());
    QVERIFY(child.waitForFinished(30000));
    // The child must have died from a signal. A normal exit would have closed the database in good
    // order and proved nothing about a kill.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(storedNames(), QString("Sobrevivente"));
#else
    QSKIP("needs SIGKILL");
#endif
}

void TestTableCursorFiles::prepareCreatesPrivateTables()
{
    TestDataDir dir(false);
    QString error;
    QVERIFY(DatabaseDirectory::prepare(&error));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask holds the rights of the group and of others, so an empty result means that the
    // owner alone has access.
    QCOMPARE(QFileInfo(dir.path()).permissions() & others, QFileDevice::Permissions());
    const QString cheque = "Codigo,Banco,Agencia,Conta,Emissao,Valor,ValorExtenso,Nominal,BomPara";
    const QList<QPair<QString, QString>> tables = {
        {"TblBanco.DB", "Codigo,Nome,Endereço,Cidade,Estado,Cep,Obs"},
        {"TblChEmitido.DB", cheque + ",Dia,Mes,Ano,Cidade"},
        {"TblChRecebido.DB", cheque},
    };
    for (const auto &[table, fields] : tables) {
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(table)));
        QCOMPARE(QFileInfo(dir.file(table)).permissions() & others, QFileDevice::Permissions());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "layout");
        db.setDatabaseName(dir.file(table));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // table_info gives one row per column, with the name at index 1. The table is named as its
        // file without the extension: TblBanco.DB holds TblBanco.
        QVERIFY(query.exec(QString("PRAGMA table_info(\"%1\")").arg(table.section('.', 0, 0))));
        QStringList columns;
        while (query.next())
            columns << query.value(1).toString();
        // The order matters: the query goes first, then the connection is closed, its handle
        // dropped and its name removed, which frees "layout" for the next table.
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("layout");
        // The first two columns are not among the fields listed above, so the comparison starts at
        // the third.
        QCOMPARE(columns.mid(2).join(','), fields);
    }
    // A second start leaves the tables and their records as they are.
    fillBanks("a");
    QVERIFY(DatabaseDirectory::prepare(&error));
    QCOMPARE(storedNames(), QString("a"));
}

void TestTableCursorFiles::firstStartOfManyCopies()
{
    // Several copies started at the same moment on an empty directory all create the tables;
    // every one must end up saving into the one table that stays.
    TestDataDir dir(false);
    // The moment lies 1.5 seconds ahead and is passed to every child, leaving time to launch all
    // eight before it comes.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 1500;
    const int copies = 8;
    // A QProcess can be neither copied nor moved, so the vector holds pointers. All the children
    // are started before any is waited for; waiting inside the first loop would run them one after
    // another.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < copies; ++i) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(FIRST_START_CHILD,
                               {QString::number(start), QString("Copia %1").arg(i)});
    }
    QStringList expected;
    for (int i = 0; i < copies; ++i) {
        QVERIFY(children.at(i)->waitForFinished(30000));
        QVERIFY2(children.at(i)->exitCode() == 0,
                 children.at(i)->readAllStandardError().constData());
        expected << QString("Copia %1").arg(i);
    }
    QStringList names = storedNames().split(',');
    // The order of the records depends on which copy saved first, so the names are sorted. The
    // expected list is in sorted order only while the numbers have one digit: "Copia 10" would
    // sort before "Copia 2".
    names.sort();
    QCOMPARE(names, expected);
    // Hidden entries are listed too, so a temporary file left by a copy that lost the race, or a
    // journal not cleared away, fails the case.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"}));
}

void TestTableCursorFiles::nothingAtATablePathIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("directory") << "directory"
                               << "um diretório";
#ifdef Q_OS_UNIX
    QTest::newRow("dangling link") << "link"
                                   << "um atalho para";
    QTest::newRow("pipe") << "pipe"
                          << "um arquivo especial";
#endif
}

void TestTableCursorFiles::nothingAtATablePathIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TestDataDir dir(false);
    QVERIFY(QDir().mkpath(dir.path()));
    const QString file = QDir(dir.path()).filePath("TblBanco.DB");
    // The folder of this target is not made, which leaves the link dangling.
    const QString target = dir.home() + "/unidade desmontada/TblBanco.DB";
    if (kind == "directory") {
        // The inner directory gives the check at the end something to find: a directory emptied or
        // made anew would lack it.
        QVERIFY(QDir().mkpath(file + "/dentro"));
    } else if (kind == "link") {
        QVERIFY(QFile::link(target, file));
    } else {
#ifdef Q_OS_UNIX
        // Opening a pipe to read it waits until someone writes, so code that opened the path
        // without looking at its kind first could hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    }

    CursorReports notices;
    QString error;
    QVERIFY(DatabaseDirectory::prepare(&error));
    // The second call meets the tables made by the first with the odd entry still in place, as a
    // later start would, and must succeed as well.
    QVERIFY(DatabaseDirectory::prepare(&error));
    TableCursor cursor("TblBanco.DB");
    notices.watch(&cursor);
    QVERIFY(!cursor.open());
    QCOMPARE(notices.errors.size(), 1);
    QVERIFY2(notices.errors.first().contains(said), qPrintable(notices.errors.first()));
    QVERIFY2(notices.errors.first().contains("TblBanco.DB"), qPrintable(notices.errors.first()));
    QCOMPARE(cursor.lastError(), notices.errors.first());

    const QFileInfo info(file);
    if (kind == "directory") {
        QVERIFY(info.isDir());
        QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("dentro"));
    } else if (kind == "link") {
        QVERIFY(info.isSymLink());
        // Creating a database through the link would have made the target, so its absence is
        // checked apart from the link itself.
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QVERIFY(info.exists() && !info.isFile() && !info.isDir());
    }
    // The other two tables were made as usual, and no temporary file is left behind.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"}));
}

// The data directory is a link to a folder on a drive that is not mounted, whose mount point
// is there: the folder is not made on the mount point with empty tables in it.
void TestTableCursorFiles::dataDirectoryOnAMissingDriveIsNotMade()
{
#ifdef Q_OS_UNIX
    TestDataDir dir(false);
    const QString mountPoint = dir.home() + "/unidade";
    QVERIFY(QDir().mkpath(mountPoint));
    // Only the parent is made, because the data folder's own path has to be free for the link.
    QVERIFY(QDir().mkpath(QFileInfo(dir.path()).path()));
    QVERIFY(QFile::link(mountPoint + "/Talvix", dir.path()));
    QString error;
    // Here the preparation itself fails, unlike with an odd entry at one table's path, since there
    // is no folder to hold any table.
    QVERIFY(!DatabaseDirectory::prepare(&error));
    QVERIFY2(error.contains(dir.path()) && error.contains("um atalho para"), qPrintable(error));
    QVERIFY(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(QFileInfo(dir.path()).isSymLink());
#else
    QSKIP("needs symbolic links");
#endif
}

void TestTableCursorFiles::orderIndexMadeAndUpgraded()
{
    const QString indexes = "SELECT name FROM sqlite_master WHERE type = 'index'";
    TestDataDir dir(false);
    QString error;
    QVERIFY(DatabaseDirectory::prepare(&error));
    // The query lists every index of the file, so the exact comparison also rules out a second
    // one.
    QCOMPARE(m_engine.sql("TblBanco.DB", {indexes}), QList<QVariantList>({{"TblBanco_ordem"}}));
    // SQLite keeps the WAL mode in the file, so this separate connection sees what the preparation
    // set.
    QCOMPARE(m_engine.sql("TblBanco.DB", {"PRAGMA journal_mode"}), QList<QVariantList>({{"wal"}}));

    // A table made before the index existed gets it at the next start, records untouched.
    const QString file = dir.file("TblChRecebido.DB");
    QVERIFY(QFile::remove(file));
    // The file is made again from the table's statement alone, without the index. The records go
    // in out of order, b at 2 before a at 1, so reading "a,b" at the end shows that both were kept
    // with their places.
    m_engine.sql("TblChRecebido.DB",
                 {TableDefinition::find("TblChRecebido.DB")->createStatement(),
                  "INSERT INTO TblChRecebido (_ordem, Nominal) VALUES (2, 'b'), (1, 'a')"});
    QVERIFY(DatabaseDirectory::prepare(&error));
    QCOMPARE(m_engine.sql("TblChRecebido.DB", {indexes}),
             QList<QVariantList>({{"TblChRecebido_ordem"}}));
    QCOMPARE(m_engine.sql("TblChRecebido.DB", {"PRAGMA journal_mode"}),
             QList<QVariantList>({{"wal"}}));
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Nominal"), QString("a,b"));
}
// The main function made here uses a QCoreApplication, so the cases need no display.
QTEST_GUILESS_MAIN(TestTableCursorFiles)
#include "tst_tablecursorfiles.moc"
