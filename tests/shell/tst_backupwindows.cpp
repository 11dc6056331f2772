// The backup and restore windows over the real start-up, with the maintenance windows and listings
// open on the tables.
#include "ShellDialogFixture.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "controls/DataGrid.h"
#include "controls/LookupComboBox.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "reports/UnitRltBanco.h"
#include "shell/FileField.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitRestauraCopia.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace ShellDialogs;
using namespace WindowTest;

// Drives the backup and restore windows through their own widgets, then checks the result in the
// backup files, the stored tables and the windows still open on those tables. Cases usually fill
// tables, write or name a file, press BitBtn1 and read back counts, messages and questions. The
// fixture empties the tables and resets the recorded boxes and questions before each case, but the
// data directory, the dialogs and the backup folder last for the whole suite. A case whose restore
// leaves an automatic backup must therefore delete it.
class TestBackupWindows : public ShellDialogFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared, so what one leaves in the backup folder or
    // in a reused dialog is met by those after it.
    void backupWindow();
    void restoreReachesEveryWindow();
    void restoreRefusesAlienFile();
    void restoreTypedName();
    void restoreAsksForOldBackup();
};

void TestBackupWindows::backupWindow()
{
    // Two banks and nothing else, which gives the counts 2, 0, 0 read back from the file below.
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um", "Banco Dois"});
    TFrmCopiaSeguranca *window = dialog<TFrmCopiaSeguranca>();
    QVERIFY(showActive(window));
    // A new file, named by date and time, in the folder of the backups.
    const QString offered = window->FileField1->fileName();
    QCOMPARE(QFileInfo(offered).absolutePath(),
             QFileInfo(BackupFolder::path(m_dir->path())).absoluteFilePath());
    // The bracketed number is optional, so the pattern takes a name with or without a suffix such
    // as " (2)".
    QVERIFY2(
        QRegularExpression("^Talvix \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d( \\(\\d+\\))?\\.backup$")
            .match(QFileInfo(offered).fileName())
            .hasMatch(),
        qPrintable(offered));
    // The user chooses a pen drive instead.
    const QString chosen = m_dir->home() + "/pen drive/cópia.backup";
    QVERIFY(QDir().mkpath(m_dir->home() + "/pen drive"));
    window->FileField1->setFileName(chosen);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY(m_boxes->messages.first().contains("cópia.backup"));
    QString error;
    QCOMPARE(BackupFile::read(chosen, &error)->counts, QList<int>({2, 0, 0}));

    // Writing over it again asks first; "no" leaves it.
    Application::instance()->setQuestionHandler([](const QString &) { return false; });
    // Adds a third bank, so the table no longer matches the file: had the file been overwritten,
    // its first count would be 3 instead of 2.
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Três"});
    QVERIFY(showActive(window));
    window->FileField1->setFileName(chosen);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    // A refusal keeps the window open, whereas the successful backup above closed it.
    QVERIFY(window->isVisible());
    QCOMPARE(BackupFile::read(chosen, &error)->counts, QList<int>({2, 0, 0}));
}

// Takes a backup, changes the tables, leaves windows in different states on them, restores, and
// then checks storage, cursors, grid, lookup list and listing in turn. The backup holds 2 banks, 1
// issued check and no received ones.
void TestBackupWindows::restoreReachesEveryWindow()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um", "Banco Dois"});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 1}, {"Banco", "Banco Um"}}});
    const QString file = m_dir->home() + "/antes.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    // These records exist only after the backup, so finding either one after the restore means
    // that old data survived.
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Depois"});
    TableContents::fill("TblChRecebido.DB", "Banco", {"Recebido Depois"});

    // The bank window is left with a new bank being typed, the issued-check window on its
    // record, and the bank listing has been run.
    QVERIFY(showActive(FrmBanco));
    click(FrmBanco, "BitBtn1");
    FrmBanco->findChild<QWidget *>("DBEdit2")->setFocus();
    type("Pendente");
    FrmBanco->close();
    // Closing the window neither posts nor cancels the record, so the restore meets a cursor that
    // is still inserting.
    QCOMPARE(FrmBanco->Table1->state(), TableCursor::Insert);
    QVERIFY(listed(RltBanco).contains("Banco Depois"));

    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->setFileName(file);
    emit window->FileField1->fileChosen();
    QVERIFY2(window->Label2->text().contains("Bancos: 2 registros"),
             qPrintable(window->Label2->text()));
    // The line break pins the singular: without it, "1 registros" would match too.
    QVERIFY(window->Label2->text().contains("Cheques Emitidos: 1 registro\n"));
    QVERIFY(window->Label2->text().contains("Cheques Recebidos: 0 registros"));
    QVERIFY(window->BitBtn1->isEnabled());
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    // The fixture's handler answers yes, so the restore goes ahead after this single question.
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.first().contains("Bancos: 2 registros"));
    QVERIFY(!window->isVisible());
    QCOMPARE(m_boxes->messages, QStringList{"A cópia de segurança foi restaurada."});

    // The restored records everywhere, and the pending bank nowhere.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Um,Banco Dois"));
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Banco"), QString());
    // Browse shows that the pending insert was dropped; it was not posted into the restored table.
    QCOMPARE(FrmBanco->Table1->state(), TableCursor::Browse);
    QCOMPARE(FrmBanco->Table1->recordCount(), 2);
    QCOMPARE(FrmBanco->Table1->value("Nome").toString(), QString("Banco Um"));
    QCOMPARE(FrmBanco->findChild<DataGrid *>("DBGrid1")->model()->rowCount(), 2);
    QCOMPARE(FrmChRecebido->Table1->recordCount(), 0);
    QCOMPARE(FrmChEmitido->Table1->value("Banco").toString(), QString("Banco Um"));
    auto *banks = FrmChEmitido->findChild<LookupComboBox *>();
    QVERIFY(banks);
    // The choices are read with the list open, as a user would see them.
    banks->showPopup();
    QStringList offered;
    for (int i = 0; i < banks->count(); ++i)
        offered << banks->itemText(i);
    banks->hidePopup();
    QVERIFY2(offered.contains("Banco Dois") && !offered.contains("Banco Depois"),
             qPrintable(offered.join(',')));
    // Runs the same report object a second time; its first run, before the restore, listed "Banco
    // Depois".
    const QStringList texts = listed(RltBanco);
    QVERIFY(texts.contains("Banco Dois"));
    QVERIFY(!texts.contains("Banco Depois"));
    QVERIFY(!texts.contains("Pendente"));
    // Writing after the restore goes into the restored table.
    QVERIFY(FrmBanco->Table1->edit());
    QVERIFY(FrmBanco->Table1->setValue("Nome", "Banco Um Renomeado"));
    QVERIFY(FrmBanco->Table1->post());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
             QString("Banco Um Renomeado,Banco Dois"));

    // What was there before is kept as an automatic backup.
    const QFileInfoList backups =
        QDir(BackupFolder::path(m_dir->path())).entryInfoList({"*.backup"});
    QCOMPARE(backups.size(), 1);
    const std::optional<BackupInfo> before = BackupFile::read(backups.first().filePath(), &error);
    QVERIFY2(before, qPrintable(error));
    QVERIFY(before->automatic);
    // Banks Um, Dois and Depois make 3, with one issued and one received check. "Pendente" was
    // never posted, so it is not counted.
    QCOMPARE(before->counts, QList<int>({3, 1, 1}));
    // Emptying the tables does not touch this folder, and the next case expects to find no backup
    // in it.
    QVERIFY(QFile::remove(backups.first().filePath()));
}

void TestBackupWindows::restoreRefusesAlienFile()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um"});
    const QString file = m_dir->home() + "/planilha.backup";
    {
        // The inner block destroys the file object, which flushes and closes it before the window
        // reads the file.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Codigo;Nome\r\n1;Banco\r\n");
    }
    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->setFileName(file);
    emit window->FileField1->fileChosen();
    QVERIFY2(window->Label2->text().contains("não é uma cópia de segurança do Talvix"),
             qPrintable(window->Label2->text()));
    QVERIFY(!window->BitBtn1->isEnabled());
    // Even pressed, nothing is asked, copied or changed.
    window->BitBtn1->setEnabled(true);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY(m_boxes->errors.first().contains("planilha.backup"));
    // The fixture's cleanup fails on any error still recorded, so the expected one is taken away
    // once checked.
    m_boxes->errors.clear();
    QVERIFY(m_questions.isEmpty());
    QVERIFY(!window->BitBtn1->isEnabled());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Um"));
    QVERIFY(QDir(BackupFolder::path(m_dir->path())).entryList({"*.backup"}).isEmpty());
}

// A typed name is looked at as it is typed: "Restaurar" is offered without leaving the box.
void TestBackupWindows::restoreTypedName()
{
    const QString file = m_dir->home() + "/digitada.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    // The dialog may be the one used by earlier cases and still hold their file name.
    window->FileField1->Edit1->clear();
    window->FileField1->Edit1->setFocus();
    // Everything but the last letter, ending in ".backu", names no existing file, so the button
    // must stay disabled until the "p" is typed.
    QTest::keyClicks(window->FileField1->Edit1, file.chopped(1));
    QVERIFY(!window->BitBtn1->isEnabled());
    QTest::keyClicks(window->FileField1->Edit1, file.right(1));
    // Focus still in the box proves that the check did not wait for the user to leave it.
    QVERIFY(window->FileField1->Edit1->hasFocus());
    QVERIFY(window->BitBtn1->isEnabled());
    QVERIFY2(window->Label2->text().contains("Bancos: 0 registros"),
             qPrintable(window->Label2->text()));
    window->close();
}

// A backup from before sums can still be restored, once the user has been told that it cannot
// be verified.
void TestBackupWindows::restoreAsksForOldBackup()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Velho"});
    const QString file = m_dir->home() + "/velha.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    {
        // Turns a freshly written backup into an old one by changing its format mark and dropping
        // a table. The connection and query objects live in this block because removeDatabase
        // needs them gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "velha");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("UPDATE TalvixCopia SET valor = 'Talvix cópia de segurança 1' WHERE "
                           "chave = 'formato'"));
        QVERIFY(query.exec("DROP TABLE TalvixArquivo"));
    }
    QSqlDatabase::removeDatabase("velha");
    // With the tables empty, "Banco Velho" can come back only from the file.
    emptyTables();
    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->setFileName(file);
    emit window->FileField1->fileChosen();
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    // The warning is part of the one confirmation, not a second question.
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().contains("não é possível conferir que ela está intacta"),
             qPrintable(m_questions.first()));
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Velho"));
    for (const QString &name : QDir(BackupFolder::path(m_dir->path())).entryList({"*.backup"}))
        QVERIFY(QFile::remove(BackupFolder::path(m_dir->path()) + "/" + name));
}

// The Q_OBJECT class is defined in this source file, so its moc code has to be included here as
// well.
QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
