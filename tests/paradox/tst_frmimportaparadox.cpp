/*
 * Works the import window as a user does, with keys and mouse clicks on the real forms, then
 * checks the texts it shows, the questions and boxes it raises, and the tables stored. The started
 * program, its data directory and the box recorder are made once and shared by all the tests, so
 * the two tests that compare stored records first fill the table they look at. The folder to
 * import from and the list of questions asked are new for each test. Windows that run modally are
 * read and closed from a timer set beforehand.
 */
#include "BoxRecorder.h"
#include "ParadoxWriter.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "app/Startup.h"
#include "maintenance/UnitBanco.h"
#include "paradox/ParadoxReader.h"
#include "platform/Application.h"
#include "shell/FileField.h"
#include "shell/UnitImportaParadox.h"
#include "shell/UnitPrincipal.h"
#include "storage/TableCursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestFrmImportaParadox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void menuItemOpensWindow();
    void importsChosenFolder();
    void refusesFolderWithDamagedTable();
    void firstStartOffer();

private:
    TFrmImportaParadox *window();
    void chooseFolder(TFrmImportaParadox *window, const QString &folder);

    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<QTemporaryDir> m_source;
    // Texts of the questions asked since init(), as long as the handler in place records them.
    QStringList m_questions;
};

void TestFrmImportaParadox::initTestCase()
{
    m_dir = std::make_unique<TestDataDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    ParadoxReader::setProgram(QStringLiteral(TALVIX_PARADOX_READER));
    // Tests close windows time and again, and none of those closings may bring the application to
    // quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(Startup::start());
    FrmPrincipal->show();
    QVERIFY(QTest::qWaitForWindowActive(FrmPrincipal));
}

void TestFrmImportaParadox::cleanupTestCase()
{
    // The handler set by init() holds a pointer to this object, so it goes before the forms are
    // destroyed and can no longer be called from there.
    Application::instance()->setQuestionHandler(nullptr);
    Application::instance()->destroyForms();
}

// Accepts and records each question. A test that wants another answer sets its own handler, which
// lasts until the next init().
void TestFrmImportaParadox::init()
{
    m_source = std::make_unique<QTemporaryDir>();
    m_boxes->errors.clear();
    m_boxes->messages.clear();
    m_questions.clear();
    Application::instance()->setQuestionHandler([this](const QString &text) {
        m_questions << text;
        return true;
    });
}

void TestFrmImportaParadox::cleanup()
{
    // A test that fails halfway leaves its window open; closing it here lets the next one begin
    // with the main form alone.
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        if (shown != FrmPrincipal && shown->isVisible())
            shown->close();
    }
    // An error box nobody expected fails the test even when its own checks passed.
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
}

// Takes the import window the main form already owns, or makes one, so windows do not pile up from
// test to test. Gives null when the window does not become active in time: QVERIFY cannot be used
// in a function that returns a value, so callers check the result.
TFrmImportaParadox *TestFrmImportaParadox::window()
{
    auto *found =
        FrmPrincipal->findChild<TFrmImportaParadox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *shown = found ? found : new TFrmImportaParadox(FrmPrincipal);
    shown->show();
    shown->activateWindow();
    return QTest::qWaitForWindowActive(shown) ? shown : nullptr;
}

// Types the path and leaves the field with Tab. Callers read Memo1 straight afterwards without
// waiting, so the folder has to be read and listed by the time the key press returns.
void TestFrmImportaParadox::chooseFolder(TFrmImportaParadox *window, const QString &folder)
{
    window->FileField1->Edit1->setFocus();
    window->FileField1->Edit1->clear();
    QTest::keyClicks(window->FileField1->Edit1, folder);
    QTest::keyClick(window->FileField1->Edit1, Qt::Key_Tab);
}

void TestFrmImportaParadox::menuItemOpensWindow()
{
    // The new item comes in "&Segurança" right after the items that were there before it.
    const QList<QAction *> items = FrmPrincipal->Seguranca1->actions();
    QCOMPARE(items.at(items.indexOf(FrmPrincipal->RestaurarCopia1) + 1),
             FrmPrincipal->ImportarTabelasParadox1);
    QCOMPARE(FrmPrincipal->ImportarTabelasParadox1->text(),
             QStringLiteral("&Importar Tabelas Paradox…"));
    QVERIFY(!FrmPrincipal->ImportarTabelasParadox1->property("hint").toString().isEmpty());

    QString title;
    // Set before trigger(), which does not return while the modal window is open: the timer fires
    // inside that window's event loop, notes the title and closes it. With no modal window the
    // title stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal) {
            title = modal->windowTitle();
            modal->close();
        }
    });
    FrmPrincipal->ImportarTabelasParadox1->trigger();
    QCOMPARE(title, QStringLiteral("Corvala 1.0 Importar Tabelas do Programa Anterior"));
}

void TestFrmImportaParadox::importsChosenFolder()
{
    TableContents::fill("TblBanco.DB", "Nome", {"Banco Atual"});
    const QString banks = QDir(m_source->path()).filePath("TblBanco.DB");
    // The memo of 600 characters is too long to be kept whole in the record, so it has to come
    // through the .MB file.
    QVERIFY(ParadoxWriter::write(
        banks, ParadoxWriter::layoutOf("TblBanco.DB"),
        {{1, "Banco da Praça", "Avenida São João", "Goiânia", "GO", "74000-000",
          QString(600, QChar(0xe7))},
         {2, "Caixa", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        QDir(m_source->path()).filePath("TblBanco.MB")));

    TFrmImportaParadox *shown = window();
    QVERIFY(shown);
    chooseFolder(shown, m_source->path());
    const QString listed = shown->Memo1->toPlainText();
    QVERIFY2(listed.contains("Bancos: 2 registros"), qPrintable(listed));
    QVERIFY(
        listed.contains("Campos conferidos: Codigo, Nome, Endereço, Cidade, Estado, Cep, Obs."));
    QVERIFY(shown->BitBtn1->isEnabled());
    // Clicks near the left edge, on the round button itself; the default click at the centre could
    // fall beyond the label of a wide control.
    QTest::mouseClick(shown->RadioButton2, Qt::LeftButton, {},
                      QPoint(8, shown->RadioButton2->height() / 2));
    QVERIFY(shown->RadioButton2->isChecked());
    QTest::mouseClick(shown->BitBtn1, Qt::LeftButton);

    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.first().contains("acrescentados"));
    QCOMPARE(m_boxes->messages, QStringList{"As tabelas do programa anterior foram importadas."});
    QVERIFY(!shown->isVisible());
    QCOMPARE(TableContents::stored("TblBanco.DB", "Nome"),
             QStringLiteral("Banco Atual,Banco da Praça,Caixa"));
    // A null shows as "~" and values are joined by commas: the old record has no Obs, the first
    // imported one has 600 letters, the second has none.
    QCOMPARE(TableContents::stored("TblBanco.DB", "Obs"), "~," + QString(600, QChar(0xe7)) + ",~");
    // The bank window reads the new records.
    QCOMPARE(FrmBanco->Table1->recordCount(), 3);
}

void TestFrmImportaParadox::refusesFolderWithDamagedTable()
{
    TableContents::fill("TblChRecebido.DB", "Banco", {"Fica"});
    TFrmImportaParadox *shown = window();
    QVERIFY(shown);
    chooseFolder(shown, m_source->path());
    QCOMPARE(shown->Memo1->toPlainText(),
             QStringLiteral("Nenhuma tabela Paradox foi encontrada na pasta %1.")
                 .arg(QDir::toNativeSeparators(m_source->path())));
    QVERIFY(!shown->BitBtn1->isEnabled());

    const QString checks = QDir(m_source->path()).filePath("TblChRecebido.DB");
    QVERIFY(ParadoxWriter::write(checks, ParadoxWriter::layoutOf("TblChRecebido.DB"),
                                 {{1, "Banco", QVariant(), QVariant(), QVariant(), 10.0}}));
    // At 3000 bytes the file no longer holds what its header announces.
    QVERIFY(QFile::resize(checks, 3000));
    // The slash names the same folder with a different text, so the second choice does not repeat
    // what was typed before.
    chooseFolder(shown, m_source->path() + "/");
    QVERIFY2(shown->Memo1->toPlainText().contains("não pode ser importada: o arquivo da tabela "
                                                  "está incompleto"),
             qPrintable(shown->Memo1->toPlainText()));
    QVERIFY(!shown->BitBtn1->isEnabled());
    QCOMPARE(TableContents::stored("TblChRecebido.DB", "Banco"), QStringLiteral("Fica"));
}

void TestFrmImportaParadox::firstStartOffer()
{
    // The records give just the first two fields of the layout, enough for a listing that counts
    // records.
    QVERIFY(ParadoxWriter::write(QDir(m_source->path()).filePath("TblChEmitido.db"),
                                 ParadoxWriter::layoutOf("TblChEmitido.DB"),
                                 {{1, "Banco"}, {2, "Outro"}}));
    // Declined, nothing more happens.
    Application::instance()->setQuestionHandler([this](const QString &text) {
        m_questions << text;
        return false;
    });
    TFrmImportaParadox::offerImport(m_source->path(), FrmPrincipal);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().contains(QDir::toNativeSeparators(m_source->path())) &&
                 m_questions.first().contains("As tabelas do Talvix agora ficam na pasta " +
                                              QDir::toNativeSeparators(m_dir->path())),
             qPrintable(m_questions.first()));

    // Accepted, the window opens on the folder with its tables listed.
    Application::instance()->setQuestionHandler([](const QString &) { return true; });
    QString listed;
    // offerImport() stays in the modal window once accepted, so the reading and closing are queued
    // first, as in menuItemOpensWindow().
    QTimer::singleShot(0, this, [&] {
        if (auto *modal = qobject_cast<TFrmImportaParadox *>(QApplication::activeModalWidget())) {
            listed = modal->Memo1->toPlainText();
            modal->close();
        }
    });
    TFrmImportaParadox::offerImport(m_source->path(), FrmPrincipal);
    QVERIFY2(listed.contains("Cheques Emitidos: 2 registros"), qPrintable(listed));
}

QTEST_MAIN(TestFrmImportaParadox)
#include "tst_frmimportaparadox.moc"
