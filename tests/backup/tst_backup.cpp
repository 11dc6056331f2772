#include "NoticeRecorder.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "storage/CheckPortfolio.h"
#include "storage/DatabaseDirectory.h"
#include "storage/SqlConnection.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace {

// Every field of every record of the three tables, as fresh cursors read them.
QString contents()
{
    QStringList all;
    for (const TableDefinition &table : TableDefinition::all()) {
        for (const FieldDef &field : table.fields())
            all << table.fileName() + "." + field.name + "=" +
                       TableContents::stored(table.fileName(), field.name);
    }
    return all.join('\n');
}

// Banks, issued and received checks with accents, a memo of several lines, empty fields, dates
// and amounts, one bank put between two others.
void fillTables()
{
    TableContents::fill("TblBanco.DB",
                        {{{"Codigo", 1}, {"Nome", "Banco Um"}, {"Obs", "linha 1\nlinha 2"}},
                         {{"Codigo", 3}, {"Nome", "Caixa Econômica"}, {"Endereço", "Rua Ç"}},
                         {{"Nome", "sem código"}}});
    TableCursor banks("TblBanco.DB");
    QVERIFY(banks.open());
    QVERIFY(banks.next());
    QVERIFY(banks.insert());
    QVERIFY(banks.setValue("Nome", "Inserido no meio"));
    QVERIFY(banks.post());
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 10},
                                             {"Banco", "Banco Um"},
                                             {"Emissao", QDate(2026, 12, 22)},
                                             {"Valor", 1500.5},
                                             {"Nominal", "José; \"Zé\""},
                                             {"Dia", "22"}}});
    TableContents::fill("TblChRecebido.DB",
                        {{{"Valor", 0.01}, {"BomPara", QDate(2027, 1, 5)}, {"Nominal", "Maria"}},
                         {{"Banco", "Outro"}}});
}

QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList(
        {"*.restaurando", "*.anterior", "*.parcial*", ".talvix-restauracao*"},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The tables and both kept files, as a start of the program would find them.
QString everything(const QString &dir)
{
    return contents() + "\n" + readAll(dir + "/Empresa.json") + "\n" +
           readAll(dir + "/LayoutsCheque.json");
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

void runSql(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("edit");
}

void runSql(const QString &file, const QString &sql)
{
    runSql(file, QStringList{sql});
}

const BackupFile::Placement Replace = BackupFile::Placement::Replace;

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupAndRestore();
    void emptyTables();
    void refused_data();
    void refused();
    void restoreFailingHalfWay_data();
    void restoreFailingHalfWay();
    void restoreLeavesWhatIsNotATable_data();
    void restoreLeavesWhatIsNotATable();
    void keptFilesAndPrivacy();
    void portfolioTablesCarried();
    void oldBackupWithoutSums();
    void foreignLogBesideBackup();
    void killedRestore();
    void namesNeverShared();
    void noRestoreWhileAnotherCopyStarts();
    void automaticOnlyWhenChanged();
    void rotationKeepsTen();

private:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void TestBackup::init()
{
    m_dir = std::make_unique<TestDataDir>();
    m_notices = std::make_unique<NoticeRecorder>();
}

void TestBackup::cleanup()
{
    QVERIFY2(m_notices->errors.isEmpty(), qPrintable(m_notices->errors.join('\n')));
    m_notices.reset();
    m_dir.reset();
}

void TestBackup::backupAndRestore()
{
    fillTables();
    const QString original = contents();
    // A record being typed is in no table, so not in the copy either.
    TableCursor pending("TblChEmitido.DB");
    QVERIFY(pending.open());
    QVERIFY(pending.append());
    QVERIFY(pending.setValue("Nominal", "pendente"));

    const QString file = m_dir->home() + "/pen drive/Talvix.backup";
    QVERIFY(QDir().mkpath(m_dir->home() + "/pen drive"));
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, false, Replace, &error), qPrintable(error));
    pending.close();
    QVERIFY(leftovers(m_dir->home() + "/pen drive").isEmpty());
    // Reading the tables left none of their log files behind.
    QCOMPARE(QDir(m_dir->path()).entryList({"*-wal", "*-shm", "*-journal"}), QStringList());

    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->counts, QList<int>({4, 1, 2}));
    QCOMPARE(info->version, QString("1.0"));
    QVERIFY(!info->automatic);
    QVERIFY(qAbs(info->date.secsTo(QDateTime::currentDateTime())) < 60);

    // Changes after the copy are undone by the restore.
    TableContents::fill("TblBanco.DB", "Nome", {"depois da cópia"});
    {
        TableCursor checks("TblChRecebido.DB");
        QVERIFY(checks.open());
        QVERIFY(checks.remove());
    }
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
    QCOMPARE(header.read(20).right(2), QByteArray("\x02\x02"));
    QCOMPARE(QFile::permissions(m_dir->file("TblBanco.DB")) & 0x0077, QFile::Permissions());
    TableContents::fill("TblBanco.DB", "Nome", {"novo"});
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
             QString("Banco Um,Inserido no meio,Caixa Econômica,sem código,novo"));
}

void TestBackup::emptyTables()
{
    const QString file = m_dir->home() + "/vazia.backup";
    QString error;
    QVERIFY2(BackupFile::write(m_dir->path(), file, true, Replace, &error), qPrintable(error));
    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->counts, QList<int>({0, 0, 0}));
    QVERIFY(info->automatic);
    fillTables();
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    for (const TableDefinition &table : TableDefinition::all()) {
        TableCursor cursor(table.fileName());
        QVERIFY(cursor.open());
        QVERIFY(cursor.isEmpty());
    }
}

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
    const QString altered = "foi alterada ou está danificada: os registros de ";
    QTest::newRow("a bit flipped in a record") << "flip" << altered + "TblBanco.DB não conferem";
    QTest::newRow("a kept file changed") << "kept"
                                         << "o arquivo Empresa.json guardado nela não confere";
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

void TestBackup::refused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    fillTables();
    writeFile(m_dir->path() + "/Empresa.json", "{\"Nome\": \"Padaria\"}");
    const QString original = contents();
    const QString file = m_dir->home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, Replace, &error));
    QFile backup(file);
    QVERIFY(backup.open(QIODevice::ReadOnly));
    const QByteArray bytes = backup.readAll();
    backup.close();
    QVERIFY(bytes.size() > 8 * 4096);

    if (damage == "empty") {
        writeFile(file, QByteArray());
    } else if (damage == "text") {
        writeFile(file, "Codigo;Nome\r\n1;Banco Um\r\n");
    } else if (damage == "table") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(m_dir->file("TblBanco.DB"), file));
    } else if (damage == "truncate") {
        writeFile(file, bytes.left(bytes.size() / 2));
    } else if (damage == "overwrite") {
        QByteArray broken = bytes;
        for (int i = 2 * 4096; i < broken.size() - 4096; i += 7)
            broken[i] = char(0xA5);
        writeFile(file, broken);
    } else if (damage == "count") {
        runSql(file, "UPDATE TalvixTabela SET registros = 9 WHERE tabela = 'TblChRecebido'");
    } else if (damage == "count one short") {
        runSql(file, "UPDATE TalvixTabela SET registros = 1 WHERE tabela = 'TblChRecebido'");
    } else if (damage == "drop") {
        runSql(file, "DROP TABLE TblChEmitido");
    } else if (damage == "flip") {
        QByteArray flipped = bytes;
        const qsizetype at = flipped.indexOf("Caixa Econ");
        QVERIFY(at > 0);
        flipped[at + 1] = char(flipped.at(at + 1) ^ 0x20);
        writeFile(file, flipped);
    } else if (damage == "kept") {
        runSql(file, "UPDATE TalvixArquivo SET conteudo = CAST('{\"Nome\": \"Outra\"}' AS BLOB)");
    } else if (damage == "reorder" || damage == "swap") {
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
        runSql(file, {"ALTER TABLE TblBanco RENAME TO velha",
                      TableDefinition::find("TblBanco.DB")->createStatement().chopped(1) +
                          ", CHECK (length(Nome) < 1000))",
                      "INSERT INTO TblBanco SELECT * FROM velha", "DROP TABLE velha"});
    } else if (damage == "wrap") {
        runSql(file, "UPDATE TalvixTabela SET registros = registros + 4294967296 WHERE tabela = "
                     "'TblChRecebido'");
    } else if (damage == "folder") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + "/dentro"));
    } else if (damage == "trigger") {
        runSql(file, "CREATE TRIGGER apaga AFTER UPDATE ON TblBanco BEGIN DELETE FROM TblBanco; "
                     "END");
    } else if (damage == "view") {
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
    error.clear();
    QVERIFY(!BackupFile::restore(file, m_dir->path(), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(contents(), original);
    QVERIFY(leftovers(m_dir->path()).isEmpty());
    // The rotation's quick look refuses what is not only tables as well, and nothing is left
    // beside the backup.
    if (damage == "view" || damage == "trigger")
        QVERIFY(!BackupFile::info(file));
    QCOMPARE(QDir(m_dir->home()).entryList({"x.backup-*"}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestBackup::restoreFailingHalfWay_data()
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

void TestBackup::restoreFailingHalfWay()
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

void TestBackup::restoreLeavesWhatIsNotATable_data()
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
void TestBackup::restoreLeavesWhatIsNotATable()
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

void TestBackup::keptFilesAndPrivacy()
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
void TestBackup::portfolioTablesCarried()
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
    QVERIFY(!info->verified);
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
    QVERIFY(!QFile::exists(outside));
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
    runSql(file, "PRAGMA journal_mode = WAL");
    const QString other = m_dir->home() + "/outra.backup";
    QVERIFY(QFile::copy(file, other));
    QByteArray log;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "wal");
        db.setDatabaseName(other);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint = 0"));
        QVERIFY(query.exec("UPDATE TblBanco SET Nome = 'do log'"));
        log = readAll(other + "-wal");
        db.close();
    }
    QSqlDatabase::removeDatabase("wal");
    QVERIFY(!log.isEmpty());
    writeFile(file + "-wal", log);
    TableContents::fill("TblBanco.DB", "Nome", {"depois"});
    QVERIFY2(BackupFile::restore(file, m_dir->path(), &error), qPrintable(error));
    QCOMPARE(contents(), original);
    QCOMPARE(readAll(file + "-wal"), log);
    QVERIFY(!QFile::exists(file + "-shm"));
}

// A restore killed before each step of its replacement: the next start finds either every old
// table and kept file or every new one, never a mix and never a table made empty, and nothing
// left behind that would stop a later restore.
void TestBackup::killedRestore()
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

// Two writers never share a backup's name, nor touch what stands at a temporary name.
void TestBackup::namesNeverShared()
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

// A copy of the program that is starting holds the tables' lock until its windows have them
// open: a restore meanwhile changes nothing and says why.
void TestBackup::noRestoreWhileAnotherCopyStarts()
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

void TestBackup::automaticOnlyWhenChanged()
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

void TestBackup::rotationKeepsTen()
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

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
