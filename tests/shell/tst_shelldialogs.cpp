// The main menu's own windows, driven through their widgets over the real start-up: the company
// window, backup and restore with the maintenance windows and listings open on the tables, the
// export to a spreadsheet, and the help window.
#include "BoxRecorder.h"
#include "TestDataDir.h"
#include "WindowTest.h"
#include "agenda/UnitAgenda.h"
#include "app/Startup.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "checkprint/UnitAjustaPosicoes.h"
#include "checkprint/UnitImprimeCheque.h"
#include "controls/DataGrid.h"
#include "controls/LookupComboBox.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "reports/UnitRltBanco.h"
#include "shell/FileField.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitEmpresa.h"
#include "shell/UnitExporta.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitRestauraCopia.h"
#include "storage/CheckPortfolio.h"
#include "storage/Company.h"
#include "storage/TableCursor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

using namespace WindowTest;

using WindowMaker = std::function<QWidget *()>;
// Declared to Qt's meta-type system because the type is a column of test data:
// altKeysOnePerControl_data() stores such functions in its rows and QFETCH copies them out again.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// Takes the window that already hangs directly under the main window and makes one only if there
// is none, so tests that ask for the same type share one window and whatever state it was left in.
// The main window is its parent and owns it, so callers must not delete it. It needs FrmPrincipal,
// and so the start-up, to exist.
template <class T> T *dialog()
{
    T *window = FrmPrincipal->findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    return window ? window : new T(FrmPrincipal);
}

// Every text of the first page of a listing.
QStringList listed(Report *report)
{
    QStringList texts;
    // The pages are asked for again at each call, so the texts are those of the tables at that
    // moment. Text that falls on a second page is not in the result.
    const std::optional<ReportDocument> document = report->pages();
    for (const ReportItem &item : document->pages.first().items)
        texts << item.text;
    return texts;
}

// Empties the tables through cursors, record by record, and leaves their files in place. A failed
// QVERIFY marks the test as failed but returns only from this helper. As init() calls it last,
// such a failure keeps the test itself from running.
void emptyTables()
{
    for (const TableDefinition &table : TableDefinition::all()) {
        TableCursor cursor(table.fileName());
        QVERIFY(cursor.open());
        // A removal that fails leaves the function through QVERIFY, so the loop cannot spin on a
        // record that will not go.
        while (!cursor.isEmpty())
            QVERIFY(cursor.remove());
    }
}

} // namespace

// The tests share one start-up, one data directory and one set of windows, so what one test leaves
// behind can reach the next. Around each of them, and around each data row, init() empties the
// tables, clears the recorded boxes and answers yes to questions, while cleanup() closes the
// windows and fails the test on an error box nobody expected. Files are not reset between tests:
// one that leaves a company file or a backup has to be allowed for, or cleaned up after.
class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void companyWindow();
    void companyNumber_data();
    void companyNumber();
    void backupWindow();
    void restoreReachesEveryWindow();
    void restoreRefusesAlienFile();
    void restoreTypedName();
    void restoreAsksForOldBackup();
    void exportWindow();
    void exportAgenda();
    void exportPortfolio();
    void helpForWindowInFront_data();
    void helpForWindowInFront();
    void helpForBoxOfWindow();
    void helpIndexAndSearch();
    void helpLinksLeadToPages();
    void altKeysOnePerControl_data();
    void altKeysOnePerControl();

private:
    // path() is the data directory of the program, where the company and the folder of the backups
    // are looked up. home() is where the tests put the files a user would have chosen.
    std::unique_ptr<TestDataDir> m_dir;
    // Holds the texts of the boxes the program showed. Errors still listed at the end fail the
    // test in cleanup(), so a test that provokes one must check it and then clear the list.
    // Messages fail nothing by themselves.
    std::unique_ptr<BoxRecorder> m_boxes;
    // The questions asked during the current test, in order, written by the handler that init()
    // installs. A test that sets a handler of its own leaves this list empty.
    QStringList m_questions;
};

void TestShellDialogs::initTestCase()
{
    // The directory and the recorder are made before Startup::start(), so the start-up already
    // runs with both in place.
    m_dir = std::make_unique<TestDataDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    // The tests close windows all the time; with the default setting Qt would ask the application
    // to quit once the last visible one is gone.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(Startup::start());
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
}

void TestShellDialogs::cleanupTestCase()
{
    // The handler from init() captures this object, so it is dropped before the object goes. The
    // forms are destroyed here because QTEST_MAIN's QApplication still exists at this point, and
    // widgets must not outlive it.
    Application::instance()->setQuestionHandler(nullptr);
    Application::instance()->destroyForms();
}

void TestShellDialogs::init()
{
    m_boxes->errors.clear();
    m_boxes->messages.clear();
    m_questions.clear();
    // Installed anew before each test, because backupWindow() puts a handler in its place that
    // answers no. This one notes the question and answers yes, so that a restore goes through.
    Application::instance()->setQuestionHandler([this](const QString &text) {
        m_questions << text;
        return true;
    });
    emptyTables();
}

void TestShellDialogs::cleanup()
{
    // Only visible windows are closed, and the main window stays open for the next test.
    // topLevelWidgets() returns a list of its own, so closing windows does not disturb the loop
    // over the application's.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != FrmPrincipal && window->isVisible())
            window->close();
    }
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
}

// Fills the boxes through the keyboard, saves, and reads the result back with Company::load() and
// from a listing, not from the window itself. Then it types more, cancels, and checks that the
// stored company is unchanged.
void TestShellDialogs::companyWindow()
{
    TFrmEmpresa *window = dialog<TFrmEmpresa>();
    QCOMPARE(window->windowTitle(), QString("Corvala 1.0 Empresa"));
    QVERIFY(showActive(window));
    QCOMPARE(focusName(), window->m_name->objectName());
    // type() sends its text to whichever box has the focus, so each box is focused first. The tax
    // number is typed as bare digits, 52998224725, and is expected back from the file punctuated,
    // as 529.982.247-25.
    for (QLineEdit *edit : {window->m_name, window->m_phone, window->m_taxNumber, window->m_address,
                            window->m_city}) {
        edit->setFocus();
        type(edit == window->m_name        ? "Padaria São João"
             : edit == window->m_phone     ? "(41) 3333-4444"
             : edit == window->m_taxNumber ? "52998224725"
             : edit == window->m_address   ? "Rua das Flores, 10"
                                           : "Curitiba");
    }
    QCOMPARE(window->m_name->maxLength(), 100);
    QCOMPARE(window->m_phone->maxLength(), 20);
    // 18 characters is exactly a punctuated CNPJ, such as 11.222.333/0001-81; a punctuated CPF
    // takes 14.
    QCOMPARE(window->m_taxNumber->maxLength(), 18);
    QTest::mouseClick(window->m_save, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    const Company saved = Company::load(m_dir->path());
    QCOMPARE(saved, (Company{"Padaria São João", "(41) 3333-4444", "529.982.247-25",
                             "Rua das Flores, 10", "Curitiba"}));
    // The listings print it from now on.
    const QStringList texts = listed(RltBanco);
    QVERIFY(texts.contains("Padaria São João"));
    QVERIFY(texts.contains("(41) 3333-4444"));
    // Shown again with what was kept; "&Cancelar" keeps nothing of what was typed after.
    QVERIFY(showActive(window));
    QCOMPARE(window->m_taxNumber->text(), QString("529.982.247-25"));
    window->m_name->setFocus();
    type(" e Filhos");
    QTest::mouseClick(window->m_cancel, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(Company::load(m_dir->path()), saved);
}

// The column "kept" is the number as it should stand in the saved file. It is compared only in
// rows that are accepted, so the refused ones leave it empty.
void TestShellDialogs::companyNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("kept");

    // The check digits of 529.982.247 are 25, so 35 is wrong in the first of them. In the next row
    // the CNPJ 11.222.333/0001 has 81, so 82 is wrong in the second.
    QTest::newRow("cpf with a wrong digit") << "529.982.247-35" << false << "";
    QTest::newRow("cnpj with a wrong digit") << "11.222.333/0001-82" << false << "";
    QTest::newRow("cnpj bare") << "11222333000181" << true << "11.222.333/0001-81";
    // The number may be left out: a company with only a name is saved without any message.
    QTest::newRow("none") << "" << true << "";
}

void TestShellDialogs::companyNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, kept);
    // An earlier test or row may have saved a company, and init() empties only the tables. The
    // file has to be gone, or the check on its existence below would see the old one. remove()
    // returns false for a missing file, which the second half accepts.
    QVERIFY(QFile::remove(Company::fileName(m_dir->path())) ||
            !QFile::exists(Company::fileName(m_dir->path())));
    TFrmEmpresa *window = dialog<TFrmEmpresa>();
    QVERIFY(showActive(window));
    window->m_name->setText("Empresa");
    window->m_taxNumber->setText(typed);
    QTest::mouseClick(window->m_save, Qt::LeftButton);
    // One pair of checks serves both kinds of row: an accepted number closes the window and writes
    // the file, a refused one leaves the window open and writes nothing.
    QCOMPARE(window->isVisible(), !accepted);
    QCOMPARE(QFile::exists(Company::fileName(m_dir->path())), accepted);
    if (accepted) {
        QVERIFY(m_boxes->messages.isEmpty());
        QCOMPARE(Company::load(m_dir->path()).cnpjCpf, kept);
    } else {
        // The refusal arrives as a message and not as an error, so cleanup() does not fail the
        // test because of it.
        QCOMPARE(m_boxes->messages.size(), 1);
        QVERIFY2(m_boxes->messages.first().contains(typed), qPrintable(m_boxes->messages.first()));
        // The wrong number stays, selected, for the user to correct.
        QCOMPARE(QApplication::focusWidget(), window->m_taxNumber);
        QCOMPARE(window->m_taxNumber->selectedText(), typed);
    }
}

// Checks the offered name, writes a backup somewhere else, and reads the counts back from the file
// itself. The second half tries to write over that same file with the question answered no.
void TestShellDialogs::backupWindow()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um", "Banco Dois"});
    TFrmCopiaSeguranca *window = dialog<TFrmCopiaSeguranca>();
    QVERIFY(showActive(window));
    // A new file, named by date and time, in the folder of the backups.
    const QString offered = window->FileField1->fileName();
    QCOMPARE(QFileInfo(offered).absolutePath(),
             QFileInfo(BackupFolder::path(m_dir->path())).absoluteFilePath());
    // Accepts for example "Talvix 2024-04-10 09-30.backup" as well as the same name with " (2)"
    // before the extension. The time has a hyphen where a colon would be usual, as Windows does
    // not allow colons in file names.
    QVERIFY2(
        QRegularExpression("^Talvix \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d( \\(\\d+\\))?\\.backup$")
            .match(QFileInfo(offered).fileName())
            .hasMatch(),
        qPrintable(offered));
    // The user chooses a pen drive instead.
    const QString chosen = m_dir->home() + "/pen drive/cópia.backup";
    // The folder is made beforehand, so that the backup has somewhere to go. The path has a space
    // and an accented letter in it, and both go through the writing and the reading back.
    QVERIFY(QDir().mkpath(m_dir->home() + "/pen drive"));
    window->FileField1->setFileName(chosen);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY(m_boxes->messages.first().contains("cópia.backup"));
    QString error;
    // The first count is that of the banks. The other two tables were emptied by init(), hence the
    // zeros.
    QCOMPARE(BackupFile::read(chosen, &error)->counts, QList<int>({2, 0, 0}));

    // Writing over it again asks first; "no" leaves it.
    Application::instance()->setQuestionHandler([](const QString &) { return false; });
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Três"});
    QVERIFY(showActive(window));
    window->FileField1->setFileName(chosen);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QVERIFY(window->isVisible());
    // The bank table has changed since the first backup, so a file written again would carry
    // another count. Still reading 2 shows that the old file was left as it was.
    QCOMPARE(BackupFile::read(chosen, &error)->counts, QList<int>({2, 0, 0}));
}

// Takes a backup, changes the tables after it, and leaves windows in states that hold old data: a
// record half typed, a cursor on a record, a listing already run. After the restore each of them
// has to show the records of the backup, and the state from just before has to be found in an
// automatic one.
void TestShellDialogs::restoreReachesEveryWindow()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um", "Banco Dois"});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 1}, {"Banco", "Banco Um"}}});
    const QString file = m_dir->home() + "/antes.backup";
    QString error;
    // The backup is taken at this point, with two banks, one issued check and no received ones.
    // Whatever is filled in below must be gone after the restore.
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Depois"});
    TableContents::fill("TblChRecebido.DB", "Banco", {"Recebido Depois"});

    // The bank window is left with a new bank being typed, the issued-check window on its
    // record, and the bank listing has been run.
    QVERIFY(showActive(FrmBanco));
    click(FrmBanco, "BitBtn1");
    FrmBanco->findChild<QWidget *>("DBEdit2")->setFocus();
    type("Pendente");
    FrmBanco->close();
    // Closing the window neither stored nor dropped the new bank: the cursor is still inserting.
    // That is the state in which the restore has to meet it.
    QCOMPARE(FrmBanco->Table1->state(), TableCursor::Insert);
    QVERIFY(listed(RltBanco).contains("Banco Depois"));

    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->setFileName(file);
    // The test sends the signal itself. The summary and the button are read straight afterwards,
    // without waiting for events, so they must be up to date by the time it returns.
    emit window->FileField1->fileChosen();
    QVERIFY2(window->Label2->text().contains("Bancos: 2 registros"),
             qPrintable(window->Label2->text()));
    // The line break belongs to the check: without it "1 registro" would also match the wrong
    // plural "1 registros".
    QVERIFY(window->Label2->text().contains("Cheques Emitidos: 1 registro\n"));
    QVERIFY(window->Label2->text().contains("Cheques Recebidos: 0 registros"));
    QVERIFY(window->BitBtn1->isEnabled());
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.first().contains("Bancos: 2 registros"));
    QVERIFY(!window->isVisible());
    // The whole list is compared, so a second message, or a different one, would fail here too.
    QCOMPARE(m_boxes->messages, QStringList{"A cópia de segurança foi restaurada."});

    // The restored records everywhere, and the pending bank nowhere.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Um,Banco Dois"));
    // stored() joins the values with commas, so an empty table gives an empty string. The backup
    // had no received checks, and the one added afterwards must not survive.
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Banco"), QString());
    // From Insert back to Browse: the half-typed bank was dropped and not posted into the restored
    // table. The cursor then stands on the first of the two restored banks.
    QCOMPARE(FrmBanco->Table1->state(), TableCursor::Browse);
    QCOMPARE(FrmBanco->Table1->recordCount(), 2);
    QCOMPARE(FrmBanco->Table1->value("Nome").toString(), QString("Banco Um"));
    QCOMPARE(FrmBanco->findChild<DataGrid *>("DBGrid1")->model()->rowCount(), 2);
    QCOMPARE(FrmChRecebido->Table1->recordCount(), 0);
    QCOMPARE(FrmChEmitido->Table1->value("Banco").toString(), QString("Banco Um"));
    auto *banks = FrmChEmitido->findChild<LookupComboBox *>();
    QVERIFY(banks);
    // The list is opened before its items are read, so that the test sees what a user opening it
    // would be offered.
    banks->showPopup();
    QStringList offered;
    for (int i = 0; i < banks->count(); ++i)
        offered << banks->itemText(i);
    banks->hidePopup();
    QVERIFY2(offered.contains("Banco Dois") && !offered.contains("Banco Depois"),
             qPrintable(offered.join(',')));
    const QStringList texts = listed(RltBanco);
    QVERIFY(texts.contains("Banco Dois"));
    QVERIFY(!texts.contains("Banco Depois"));
    QVERIFY(!texts.contains("Pendente"));
    // Writing after the restore goes into the restored table.
    QVERIFY(FrmBanco->Table1->edit());
    QVERIFY(FrmBanco->Table1->setValue("Nome", "Banco Um Renomeado"));
    // The cursor stands on "Banco Um", so the new name goes to the first record and "Banco Dois"
    // is untouched. Reading it back through stored() shows that the change reached the table and
    // not only the cursor.
    QVERIFY(FrmBanco->Table1->post());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
             QString("Banco Um Renomeado,Banco Dois"));

    // What was there before is kept as an automatic backup.
    const QFileInfoList backups =
        QDir(BackupFolder::path(m_dir->path())).entryInfoList({"*.backup"});
    // The backup written by this test lies in the home directory, so the only file in this folder
    // is the one the restore made by itself.
    QCOMPARE(backups.size(), 1);
    const std::optional<BackupInfo> before = BackupFile::read(backups.first().filePath(), &error);
    QVERIFY2(before, qPrintable(error));
    QVERIFY(before->automatic);
    // Three banks, because fill() adds to what a table holds: the first two and "Banco Depois".
    // The bank still being typed was not posted, so it is not counted. The issued check and the
    // received one make up the rest.
    QCOMPARE(before->counts, QList<int>({3, 1, 1}));
    // The data directory is shared and init() does not empty this folder, while
    // restoreRefusesAlienFile() expects to find no backup in it.
    QVERIFY(QFile::remove(backups.first().filePath()));
}

// The file has the right extension but holds plain text, so it must be refused for its content.
// The test checks the refusal twice: when the file is chosen and again when the button is pressed.
void TestShellDialogs::restoreRefusesAlienFile()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Um"});
    const QString file = m_dir->home() + "/planilha.backup";
    {
        // The inner block closes the file, so its text is on disk before the window looks at it.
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
    // A click on a disabled button does nothing. With the button enabled by hand, the click
    // reaches the check that the window makes on its own when pressed.
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY(m_boxes->errors.first().contains("planilha.backup"));
    // This error was expected and has been checked; left in the list it would fail the test in
    // cleanup().
    m_boxes->errors.clear();
    QVERIFY(m_questions.isEmpty());
    QVERIFY(!window->BitBtn1->isEnabled());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Um"));
    // The automatic backup that comes before a restore was not made either.
    QVERIFY(QDir(BackupFolder::path(m_dir->path())).entryList({"*.backup"}).isEmpty());
}

// A typed name is looked at as it is typed: "Restaurar" is offered without leaving the box.
void TestShellDialogs::restoreTypedName()
{
    const QString file = m_dir->home() + "/digitada.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->Edit1->clear();
    window->FileField1->Edit1->setFocus();
    // Without its last letter the name ends in ".backu" and no such file exists, so the button
    // must stay off. The one remaining "p" completes the name and must turn it on while the box
    // still has the focus.
    QTest::keyClicks(window->FileField1->Edit1, file.chopped(1));
    QVERIFY(!window->BitBtn1->isEnabled());
    QTest::keyClicks(window->FileField1->Edit1, file.right(1));
    QVERIFY(window->FileField1->Edit1->hasFocus());
    QVERIFY(window->BitBtn1->isEnabled());
    QVERIFY2(window->Label2->text().contains("Bancos: 0 registros"),
             qPrintable(window->Label2->text()));
    window->close();
}

// A backup from before sums can still be restored, once the user has been told that it cannot
// be verified.
void TestShellDialogs::restoreAsksForOldBackup()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Velho"});
    const QString file = m_dir->home() + "/velha.backup";
    QString error;
    QVERIFY(BackupFile::write(m_dir->path(), file, false, BackupFile::Placement::Replace, &error));
    {
        // A current backup is turned into an old one with SQL: its format entry is set to the
        // earlier value and the table TalvixArquivo is dropped. The work goes over a connection
        // with its own name, apart from those of the program.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "velha");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("UPDATE TalvixCopia SET valor = 'Talvix cópia de segurança 1' WHERE "
                           "chave = 'formato'"));
        QVERIFY(query.exec("DROP TABLE TalvixArquivo"));
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which is why
    // both live in the block above.
    QSqlDatabase::removeDatabase("velha");
    // Emptied after the backup was written, so that "Banco Velho" can only be in the table again
    // because the restore put it there.
    emptyTables();
    TFrmRestauraCopia *window = dialog<TFrmRestauraCopia>();
    QVERIFY(showActive(window));
    window->FileField1->setFileName(file);
    emit window->FileField1->fileChosen();
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_questions.size(), 1);
    // The handler answers yes, so the restore goes on after this warning. It is the only question
    // asked: the warning does not come in addition to the usual one.
    QVERIFY2(m_questions.first().contains("não é possível conferir que ela está intacta"),
             qPrintable(m_questions.first()));
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"), QString("Banco Velho"));
    // The restore left its automatic backup in the shared folder; it is removed for the sake of
    // tests that count the files there.
    for (const QString &name : QDir(BackupFolder::path(m_dir->path())).entryList({"*.backup"}))
        QVERIFY(QFile::remove(BackupFolder::path(m_dir->path()) + "/" + name));
}

void TestShellDialogs::exportWindow()
{
    // One record per case: a text containing the separator, a text with a line break, and a record
    // with nothing but its code.
    TableContents::fill(
        "TblChRecebido.DB",
        {{{"Codigo", 1}, {"Banco", "Itaú; Centro"}, {"Valor", 10.5}, {"ValorExtenso", QVariant()}},
         {{"Codigo", 2}, {"Nominal", "linha 1\nlinha 2"}},
         {{"Codigo", 3}}});
    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    QCOMPARE(window->ComboBox1->count(), 5);
    // Index 2 is the received checks, as the offered file name shows. exportAgenda() relies on the
    // agenda being index 3, so a new entry placed before them would shift both.
    window->ComboBox1->setCurrentIndex(2);
    // In a folder that exists, named after what it holds and the day.
    QCOMPARE(QFileInfo(window->FileField1->fileName()).fileName(),
             "Cheques Recebidos " + QDate::currentDate().toString(Qt::ISODate) + ".csv");
    QVERIFY(QFileInfo(window->FileField1->fileName()).absoluteDir().exists());
    const QString file = m_dir->home() + "/recebidos.csv";
    window->FileField1->setFileName(file);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.size(), 1);
    QVERIFY2(m_boxes->messages.first().contains("3 registros"),
             qPrintable(m_boxes->messages.first()));
    QCOMPARE(window->ProgressBar1->value(), window->ProgressBar1->maximum());
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    // The text opens with a byte order mark. 10.5 becomes 10,50, and a text with a semicolon is
    // put in quotes. A line break turns the text into the formula ="linha 1"&CHAR(10)&"linha 2",
    // whose quotes are doubled inside the quoted field. Empty fields stay empty, an amount
    // included, yet Situacao reads "Em carteira" for checks without any event.
    QCOMPARE(text,
             QString("\uFEFFCodigo;Banco;Agencia;Conta;Emissao;Valor;ValorExtenso;Nominal;BomPara;"
                     "Emitente;CpfCnpj;Telefone;NumeroCheque;BancoCheque;Cmc7;Situacao\r\n"
                     "1;\"Itaú; Centro\";;;;10,50;;;;;;;;;;Em carteira\r\n"
                     "2;;;;;;;\"=\"\"linha 1\"\"&CHAR(10)&\"\"linha 2\"\"\";;;;;;;;Em carteira\r\n"
                     "3;;;;;;;;;;;;;;;Em carteira\r\n"));
}

void TestShellDialogs::exportAgenda()
{
    const QDate today = QDate::currentDate();
    // Check 7 is due in two days, inside the period the agenda opens with, and check 8 in a year,
    // outside it. The issued check 9 below has no due date, and its row is expected under its date
    // of issue.
    TableContents::fill("TblChRecebido.DB", {{{"Codigo", 7},
                                              {"Banco", "Banco Um"},
                                              {"Nominal", "Ana; Bia"},
                                              {"BomPara", today.addDays(2)},
                                              {"Valor", 100.0}},
                                             {{"Codigo", 8}, {"BomPara", today.addYears(1)}}});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 9}, {"Emissao", today}, {"Valor", 20.25}}});
    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    window->ComboBox1->setCurrentIndex(3);
    QCOMPARE(window->ComboBox1->currentText(), QString("Agenda de Cheques"));
    // Exports to the given name and returns the text of the file. If the message lacks the
    // expected number of records, the message is returned instead, so that the failed comparison
    // shows it. The messages are cleared first because the function is called several times and
    // looks only at the first one; value(0) gives an empty text when there was none.
    const auto exported = [&](const QString &name, const QString &rows) {
        const QString file = m_dir->home() + "/" + name;
        window->FileField1->setFileName(file);
        m_boxes->messages.clear();
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        if (!m_boxes->messages.value(0).contains(rows))
            return "message: " + m_boxes->messages.join('\n');
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    };
    const QString dd = "dd/MM/yyyy";
    const QString heading = "\uFEFFTipo;Data;Código;Banco;Nominal;Valor\r\n";
    const QString seven = QString("Recebido;%1;7;Banco Um;\"Ana; Bia\";100,00\r\n")
                              .arg(today.addDays(2).toString(dd));
    const QString nine = QString("Emitido;%1;9;;;20,25\r\n").arg(today.toString(dd));
    // In a run where the agenda window was never shown, the period it opens with (a week back to
    // a month ahead): the check due next year is left out.
    QVERIFY(!FrmAgenda->isVisible());
    // The received check comes first although it is due two days after the issued one, so the rows
    // are grouped by kind before they are ordered by date.
    QCOMPARE(exported("agenda.csv", "2 registros"), heading + seven + nine);
    QVERIFY(m_boxes->errors.isEmpty());

    // A period and filters given as a value are the ones exported.
    CheckAgenda::Filter filter{today, today.addYears(2)};
    window->setAgendaFilter(filter);
    // With the period two years long, check 8 comes in between the other two. It has no amount,
    // which the agenda writes as 0,00, whereas the export of the table leaves it empty.
    QCOMPARE(exported("dois anos.csv", "3 registros"),
             heading + seven +
                 QString("Recebido;%1;8;;;0,00\r\n").arg(today.addYears(1).toString(dd)) + nine);
    // "ANA" has to find "Ana; Bia", so the filter ignores case and accepts part of the name. The
    // other two checks have no payee and drop out.
    filter.payee = "ANA";
    window->setAgendaFilter(filter);
    QCOMPARE(exported("ana.csv", "1 registro"), heading + seven);
}

// Builds a history through CheckPortfolio, with a received check deposited and then returned and
// an issued one stopped, and exports three choices from the same window: both check tables, where
// the last event shows as the situation, and the history, where every event has a row.
void TestShellDialogs::exportPortfolio()
{
    TableContents::fill("TblBanco.DB", {{{"Codigo", 341}, {"Nome", "Itaú"}}});
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 9}, {"Nominal", "Luz"}, {"Valor", 20.25}}});
    QString error;
    CheckPortfolio received(CheckEvent::Side::Recebido);
    QVERIFY2(received.open(DatabaseDirectory::path(), &error), qPrintable(error));
    PortfolioCheck check;
    check.codigo = 852046;
    check.banco = "Banco do Brasil";
    check.emissao = QDate(2024, 3, 1);
    check.valor = 150.25;
    // An emitente a spreadsheet would run as a formula, a CPF and a CMC-7 line it would take for
    // numbers: each is shown as typed.
    check.data = {"=HYPERLINK(\"x\")",
                  "52998224725",
                  "011 5555-0000",
                  "852046",
                  "001",
                  "001235990188520465600003041662"};
    qint64 id = 0;
    QVERIFY2(received.addReceived(check, &id, &error), qPrintable(error));
    QList<BankAccount> banks;
    // The bank filled in above is the only one, as init() emptied the table, so first() is "Itaú".
    // Its id is the account of the deposit and comes out under that name in the history.
    QVERIFY(CheckPortfolio::banks(DatabaseDirectory::path(), &banks, &error));
    CheckEventRecord event;
    event.kind = CheckEvent::Kind::Depositado;
    event.data = QDate(2024, 4, 10);
    event.conta = banks.first().id;
    QVERIFY(received.record({id}, event, &error));
    // The record is used again, so it is reset first; otherwise the account of the deposit would
    // be carried into the return, whose row in the history has no account.
    event = {};
    event.kind = CheckEvent::Kind::Devolvido;
    event.data = QDate(2024, 4, 12);
    event.motivo = 11;
    event.obs = "ligar; à tarde";
    QVERIFY(received.record({id}, event, &error));
    CheckPortfolio issued(CheckEvent::Side::Emitido);
    QVERIFY(issued.open(DatabaseDirectory::path(), &error));
    QList<PortfolioCheck> issuedChecks;
    // The issued check went in through the table, so its id is not known here and is read back
    // from the portfolio.
    QVERIFY(issued.checks(&issuedChecks, &error));
    event = {};
    event.kind = CheckEvent::Kind::Sustado;
    event.data = QDate(2024, 4, 11);
    QVERIFY(issued.record({issuedChecks.first().id}, event, &error));

    TFrmExporta *window = dialog<TFrmExporta>();
    QVERIFY(showActive(window));
    const auto exported = [&](const QString &choice, const QString &name) {
        window->ComboBox1->setCurrentText(choice);
        const QString file = m_dir->home() + "/" + name;
        window->FileField1->setFileName(file);
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    };
    const QStringList receivedLines = exported("Cheques Recebidos", "recebidos.csv").split("\r\n");
    // Three pieces for one check: the heading, its row, and the empty text after the last line
    // break.
    QCOMPARE(receivedLines.size(), 3);
    QVERIFY(receivedLines.at(0).endsWith(
        "BomPara;Emitente;CpfCnpj;Telefone;NumeroCheque;BancoCheque;Cmc7;Situacao"));
    QVERIFY2(receivedLines.at(1).startsWith("852046;Banco do Brasil;;;01/03/2024;150,25;"),
             qPrintable(receivedLines.at(1)));
    // The quotes are doubled twice. =HYPERLINK("x") becomes the formula ="=HYPERLINK(""x"")", and
    // as a quoted field each of those quotes is doubled again, which gives four around the x. In
    // the same form 001 keeps its zeros and the long CMC-7 line all its digits. The CPF was given
    // bare and comes out punctuated.
    QVERIFY2(receivedLines.at(1).endsWith(
                 ";;;\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";\"=\"\"529.982.247-25\"\"\";"
                 "\"=\"\"011 5555-0000\"\"\";\"=\"\"852046\"\"\";\"=\"\"001\"\"\";"
                 "\"=\"\"001235990188520465600003041662\"\"\";Devolvido"),
             qPrintable(receivedLines.at(1)));
    const QString issuedText = exported("Cheques Emitidos", "emitidos.csv");
    QVERIFY2(issuedText.contains(";Cidade;Situacao\r\n") &&
                 issuedText.contains(";Luz;;;;;;Sustado\r\n"),
             qPrintable(issuedText));

    // One row per event and not per check: the received check appears twice, with its number and
    // amount repeated. The return carries reason 11 and its description, and the note is quoted
    // because it contains a semicolon.
    const QString historyText = exported("Histórico dos Cheques", "historico.csv");
    QCOMPARE(
        historyText,
        QString("\uFEFFTipo;Código;Número;Emitente ou nominal;Valor;Data;Evento;Conta;Motivo;"
                "Descrição do motivo;Destino;Observação\r\n"
                "Recebido;852046;\"=\"\"852046\"\"\";\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";"
                "150,25;10/04/2024;Depositado;Itaú;;;;\r\n"
                "Recebido;852046;\"=\"\"852046\"\"\";\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\";"
                "150,25;12/04/2024;Devolvido;;11;\"=\"\"Cheque sem fundos – 1ª apresentação\"\"\";;"
                "\"ligar; à tarde\"\r\n"
                "Emitido;9;;Luz;20,25;11/04/2024;Sustado;;;;;\r\n"));
    QVERIFY2(m_boxes->messages.last().contains("3 registros"),
             qPrintable(m_boxes->messages.last()));
}

// The names in the first column are the keys of the table of windows in helpForWindowInFront(), so
// a new row needs an entry there too. Backup and restore share one page.
void TestShellDialogs::helpForWindowInFront_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");

    QTest::newRow("main window") << "TFrmPrincipal"
                                 << "principal.html";
    QTest::newRow("banks") << "TFrmBanco"
                           << "bancos.html";
    QTest::newRow("issued checks") << "TFrmChEmitido"
                                   << "cheques-emitidos.html";
    QTest::newRow("received checks") << "TFrmChRecebido"
                                     << "cheques-recebidos.html";
    QTest::newRow("company") << "TFrmEmpresa"
                             << "empresa.html";
    QTest::newRow("backup") << "TFrmCopiaSeguranca"
                            << "copias.html";
    QTest::newRow("restore") << "TFrmRestauraCopia"
                             << "copias.html";
    QTest::newRow("export") << "TFrmExporta"
                            << "exportar.html";
    QTest::newRow("help itself") << "TFrmAjuda"
                                 << "indice.html";
}

void TestShellDialogs::helpForWindowInFront()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    // The table holds functions and not pointers, so that a window is made only in the row that
    // asks for it. A name that is not in the table would yield an empty function, and calling that
    // throws.
    const QHash<QString, std::function<QWidget *()>> windows = {
        {"TFrmPrincipal", [] { return FrmPrincipal; }},
        {"TFrmBanco", [] { return FrmBanco; }},
        {"TFrmChEmitido", [] { return FrmChEmitido; }},
        {"TFrmChRecebido", [] { return FrmChRecebido; }},
        {"TFrmEmpresa", [] { return dialog<TFrmEmpresa>(); }},
        {"TFrmCopiaSeguranca", [] { return dialog<TFrmCopiaSeguranca>(); }},
        {"TFrmRestauraCopia", [] { return dialog<TFrmRestauraCopia>(); }},
        {"TFrmExporta", [] { return dialog<TFrmExporta>(); }},
        {"TFrmAjuda", [] { return FrmPrincipal->FrmAjuda; }},
    };
    QWidget *front = windows.value(window)();
    TFrmAjuda *help = FrmPrincipal->FrmAjuda;
    // The help is first put on a page that no row expects, so the page found after F1 can only
    // come from the key.
    help->showPage("dados.html");
    if (front != help) {
        help->close();
        QVERIFY(showActive(front));
    }
    // F1 goes to the control with the focus, as it would for a user in the middle of a box, and to
    // the window itself when nothing in it has the focus.
    QWidget *target = front->focusWidget() ? front->focusWidget() : front;
    QCOMPARE(target->window(), front);
    QTest::keyClick(target, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), page);
    // The help window shows it, marked in the index, in front of the window it was asked from.
    QCOMPARE(help->ListBox1->currentItem()->data(Qt::UserRole).toString(), page);
    QVERIFY(help->Browser1->toPlainText().size() > 100);
    // The help has to be the active modal window, or a modal window it was called from would keep
    // it from taking any input.
    QCOMPARE(QApplication::activeModalWidget(), help);
    help->close();
    if (front != FrmPrincipal)
        front->close();
}

// A message box shown over a window, titled with the program's name, leads to that window's page.
void TestShellDialogs::helpForBoxOfWindow()
{
    QVERIFY(showActive(FrmBanco));
    QMessageBox box(QMessageBox::Critical, Application::instance()->title(), "Erro",
                    QMessageBox::Ok, FrmBanco);
    // Shown with show() and not exec(), which would wait in a loop of its own until the box was
    // closed and never reach the key press below.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    TFrmAjuda *help = FrmPrincipal->FrmAjuda;
    QTest::keyClick(&box, Qt::Key_F1);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), QString("bancos.html"));
    help->close();
    box.close();
    FrmBanco->close();
}

void TestShellDialogs::helpIndexAndSearch()
{
    TFrmAjuda *help = FrmPrincipal->FrmAjuda;
    help->showPage(TFrmAjuda::pages().first());
    QVERIFY(QTest::qWaitForWindowActive(help));
    // Every page is in the index under its own title.
    QCOMPARE(help->ListBox1->count(), TFrmAjuda::pages().size());
    QCOMPARE(help->ListBox1->item(0)->text(), QString("Manual do Talvix"));
    QCOMPARE(help->ListBox1->item(2)->text(), QString("Cadastro de bancos"));
    // An item view receives the mouse on its viewport, and visualItemRect() is given in the
    // viewport's coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(help->ListBox1->viewport(), Qt::LeftButton, {},
                      help->ListBox1->visualItemRect(help->ListBox1->item(2)).center());
    QCOMPARE(help->currentPage(), QString("bancos.html"));

    // Ctrl+F goes to the search box; Enter finds the word on the next page that has it.
    QTest::keySequence(help->Browser1, QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), help->Edit1);
    type("cerquilhas");
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    QCOMPARE(help->Browser1->textCursor().selectedText(), QString("cerquilhas"));
    // The index has to follow the search. Its rows are in the order of pages(), so the position of
    // a page there is also its row.
    QCOMPARE(help->ListBox1->currentRow(), TFrmAjuda::pages().indexOf("impressao-cheque.html"));
    // Found again from the start of the same page when no other page has it.
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    QCOMPARE(help->Browser1->textCursor().selectedText(), QString("cerquilhas"));
    QVERIFY(help->Label1->text().isEmpty());

    help->Edit1->clear();
    type("palavra que não existe");
    QTest::keyClick(help->Edit1, Qt::Key_Return);
    // A search without result says so in the label and leaves the page as it was. After a hit the
    // label is empty, as checked above.
    QCOMPARE(help->Label1->text(), QString("não encontrado"));
    QCOMPARE(help->currentPage(), QString("impressao-cheque.html"));
    help->close();
}

void TestShellDialogs::helpLinksLeadToPages()
{
    // Every link of every page names a page of the manual; every page has a title.
    static const QRegularExpression link("href=\"([^\"]+)\"");
    for (const QString &page : TFrmAjuda::pages()) {
        QFile file(":/help/" + page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(QRegularExpression("<title>[^<]+</title>").match(html).hasMatch(),
                 qPrintable(page));
        // Any href is taken and must equal the name of a page exactly, so a link to the web or to
        // an anchor, such as "bancos.html#x", would fail here as well.
        for (const QRegularExpressionMatch &m : link.globalMatch(html))
            QVERIFY2(TFrmAjuda::pages().contains(m.captured(1)),
                     qPrintable(page + " -> " + m.captured(1)));
    }
    // The loop sees only the pages that pages() lists. Comparing the counts also catches a file
    // that was added to the resources but not to that list.
    QCOMPARE(QDir(":/help").entryList().size(), TFrmAjuda::pages().size());
}

// Each row holds a function, so the windows are made while their row runs and not while the table
// is being built. The ones created with new belong to the main window.
void TestShellDialogs::altKeysOnePerControl_data()
{
    QTest::addColumn<WindowMaker>("window");
    QTest::newRow("empresa") << WindowMaker([] { return dialog<TFrmEmpresa>(); });
    QTest::newRow("cópia de segurança") << WindowMaker([] { return dialog<TFrmCopiaSeguranca>(); });
    QTest::newRow("restaurar cópia") << WindowMaker([] { return dialog<TFrmRestauraCopia>(); });
    QTest::newRow("exportar") << WindowMaker([] { return dialog<TFrmExporta>(); });
    QTest::newRow("agenda") << WindowMaker([]() -> QWidget * { return FrmAgenda; });
    QTest::newRow("impressão de cheque")
        << WindowMaker([]() -> QWidget * { return new TFrmImprimeCheque(FrmPrincipal); });
    QTest::newRow("ajuste de posições") << WindowMaker([]() -> QWidget * {
        return new TFrmAjustaPosicoes(CheckData(), CheckLayout::standard(), false, FrmPrincipal);
    });
    QTest::newRow("bancos") << WindowMaker([]() -> QWidget * { return FrmBanco; });
    QTest::newRow("cheques emitidos") << WindowMaker([]() -> QWidget * { return FrmChEmitido; });
    QTest::newRow("cheques recebidos") << WindowMaker([]() -> QWidget * { return FrmChRecebido; });
}

// Within one window no two buttons or captions share an Alt key: a shared key would only move
// between them instead of pressing the button or entering the box.
void TestShellDialogs::altKeysOnePerControl()
{
    QFETCH(WindowMaker, window);
    QWidget *shown = window();
    QMap<QString, QStringList> keys;
    const auto add = [&](QWidget *widget, const QString &text) {
        // mnemonic() turns "&Cancelar" into Alt+C and gives an empty sequence for a text without a
        // marked letter. findChildren() also goes down into windows owned by the one shown;
        // comparing window() leaves their controls out, since their keys do not compete with
        // these.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (widget->window() == shown && !key.isEmpty())
            keys[key.toString()] << text;
    };
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>())
        add(button, button->text());
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        // The key of a label only leads somewhere when the label has a buddy to pass the focus to,
        // so other labels are not counted.
        if (label->buddy())
            add(label, label->text());
    }
    for (QGroupBox *group : shown->findChildren<QGroupBox *>())
        add(group, group->title());
    QStringList shared;
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (key.value().size() > 1)
            shared << key.key() + ": " + key.value().join(", ");
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
    // Without this a window in which no key was found at all would pass, having nothing to share.
    QVERIFY(!keys.isEmpty());
}

// Makes the QApplication and runs the tests. The .moc file has to be included after it because the
// class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
