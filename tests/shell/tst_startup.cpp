#include "BoxRecorder.h"
#include "TableContents.h"
#include "TestDataDir.h"
#include "agenda/UnitAgenda.h"
#include "app/Startup.h"
#include "app/UnitInicial.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "portfolio/UnitCarteira.h"
#include "reports/UnitRltBanco.h"
#include "reports/UnitRltChEmitido.h"
#include "reports/UnitRltChRecebido.h"
#include "shell/UnitInformacao.h"
#include "shell/UnitPrincipal.h"
#include "storage/TableCursor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What a table file is turned into before the start-up.
enum class Damage
{
    None,
    DirectoryUncreatable,
    BancoNotATable,
    ChRecebidoNotATable,
    BackupFolderBlocked
};

void damage(TestDataDir &dir, Damage what)
{
    const auto spoil = [&dir](const QString &table) {
        QFile file(dir.file(table));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("isto não é uma tabela\n");
    };
    switch (what) {
    case Damage::None:
        break;
    case Damage::DirectoryUncreatable: {
        // The data directory would have to be made inside a plain file.
        QFile blocker(dir.home() + QStringLiteral("/arquivo"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        TestDataDir::setHome(blocker.fileName() + QStringLiteral("/dados"));
        break;
    }
    case Damage::BancoNotATable:
        spoil(QStringLiteral("TblBanco.DB"));
        break;
    case Damage::ChRecebidoNotATable:
        spoil(QStringLiteral("TblChRecebido.DB"));
        break;
    case Damage::BackupFolderBlocked: {
        // A plain file where the folder of the backups would be.
        QFile blocker(BackupFolder::path(dir.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        break;
    }
    }
}

// Each error must name its table (or the directory), in order.
// Copies a folder with everything in it but lock files, which belong to the running test.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + "/" + entry.fileName());
        else if (entry.suffix() != "lock")
            QFile::copy(entry.filePath(), to + "/" + entry.fileName());
    }
}

void compareErrors(const QStringList &errors, const QStringList &expected)
{
    QCOMPARE(errors.size(), expected.size());
    for (int i = 0; i < errors.size(); ++i) {
        if (!errors[i].contains(expected[i], Qt::CaseInsensitive))
            QFAIL(qPrintable(QStringLiteral("error %1 \"%2\" does not name %3")
                                 .arg(i)
                                 .arg(errors[i], expected[i])));
    }
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splash();
    void createsEveryWindowInOrder();
    void failures_data();
    void failures();
    void programEnds_data();
    void programEnds();
    void programQuitsOnceShownWhenAsked();
    void finishesInterruptedRestore_data();
    void finishesInterruptedRestore();

private:
    std::unique_ptr<BoxRecorder> m_boxes;
};

void TestStartup::init()
{
    // The old recorder goes first: its destructor removes the box handler.
    m_boxes.reset();
    m_boxes = std::make_unique<BoxRecorder>();
}

void TestStartup::cleanup()
{
    Application::instance()->destroyForms();
    QVERIFY(Application::instance()->forms().isEmpty());
}

void TestStartup::splash()
{
    TFrmInicial splash;
    QCOMPARE(splash.geometry(), QRect(257, 185, 313, 192));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    const QColor maroon(0x80, 0x00, 0x00);
    QCOMPARE(splash.palette().color(splash.backgroundRole()), maroon);
    QVERIFY(splash.Panel1->palette().color(splash.Panel1->backgroundRole()) != maroon);
    QCOMPARE(splash.Panel1->text(), QStringLiteral("Panel1"));
    QCOMPARE(splash.Label4->text(), QStringLiteral("Talvix"));
    QCOMPARE(splash.Label4->font().pixelSize(), 24);
    QVERIFY(splash.Label4->font().bold());
    QCOMPARE(splash.Label4->palette().color(splash.Label4->foregroundRole()), maroon);
    QCOMPARE(splash.Label1->text(), QStringLiteral("Corvala Zuzerarivezezir"));
    QVERIFY(splash.Label1->font().bold());
    QCOMPARE(splash.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(splash.Image1->pixmap().size(), QSize(32, 32));
}

void TestStartup::createsEveryWindowInOrder()
{
    TestDataDir dir;
    // Each form as it comes into existence: its class, whether the splash is up, and its cursors.
    QStringList created;
    const QMetaObject::Connection recording =
        connect(Application::instance(), &Application::formCreated, this, [&](QObject *form) {
            QStringList cursors;
            for (const TableCursor *cursor : form->findChildren<TableCursor *>())
                cursors << cursor->tableName() + (cursor->isActive() ? "" : " (fechada)");
            created << QStringLiteral("%1 %2 [%3]")
                           .arg(form->metaObject()->className(),
                                FrmInicial && FrmInicial->isVisible() ? "splash" : "sem splash",
                                cursors.join(", "));
        });
    const bool started = Startup::start();
    disconnect(recording);

    QVERIFY(started);
    QCOMPARE(created, QStringList({
                          "TFrmPrincipal splash []",
                          "TFrmBanco splash [TblBanco.DB]",
                          "TFrmChEmitido splash [TblChEmitido.DB, TblBanco.DB]",
                          "TFrmChRecebido splash [TblChRecebido.DB]",
                          "TFrmInformacao splash []",
                          "TRltBanco splash [TblBanco.DB]",
                          "TRltChEmitido splash [TblChEmitido.DB]",
                          "TRltChRecebido splash [TblChRecebido.DB]",
                          // Opens its bank cursor when it is first shown.
                          "TFrmAgenda splash [TblBanco.DB (fechada)]",
                          "TFrmCarteira splash []",
                      }));
    QVERIFY(m_boxes->errors.isEmpty());
    QCOMPARE(FrmInicial, nullptr);
    QCOMPARE(Application::instance()->title(), QStringLiteral("Talvix Corvala 1.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("br.com.corvala.Talvix"));
    QCOMPARE(Application::instance()->mainForm(), FrmPrincipal);
    QCOMPARE(Application::instance()->forms(),
             QList<QObject *>({FrmPrincipal, FrmBanco, FrmChEmitido, FrmChRecebido, FrmInformacao,
                               RltBanco, RltChEmitido, RltChRecebido, FrmAgenda, FrmCarteira}));
    // Start-up leaves showing the main window to the event loop.
    QVERIFY(!FrmPrincipal->isVisible());
    // Brazilian Portuguese stands in for the untranslated C locale the tests run under.
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
}

void TestStartup::failures_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("formsCreated");
    QTest::addColumn<QStringList>("closedCursors");

    QTest::newRow("diretório não pode ser criado")
        << Damage::DirectoryUncreatable
        << QStringList{"diretório", "TblBanco.DB", "TblChEmitido.db", "TblChRecebido.DB",
                       "TblBanco.DB"}
        << 6
        << QStringList{"FrmBanco.Table1", "FrmChEmitido.Table1", "FrmChEmitido.Table2",
                       "FrmChRecebido.Table1", "RltBanco.Table1"};
    QTest::newRow("TblBanco.DB não é tabela")
        << Damage::BancoNotATable << QStringList{"TblBanco.DB", "TblBanco.DB", "TblBanco.DB"} << 6
        << QStringList{"FrmBanco.Table1", "FrmChEmitido.Table2", "RltBanco.Table1"};
    QTest::newRow("TblChRecebido.DB não é tabela")
        << Damage::ChRecebidoNotATable << QStringList{"TblChRecebido.DB", "TblChRecebido.DB"} << 8
        << QStringList{"FrmChRecebido.Table1", "RltChRecebido.Table1"};
}

// A window whose table fails reports it and start-up goes on with its cursors closed; the first
// report whose table fails ends the start-up.
void TestStartup::failures()
{
    QFETCH(Damage, damage);
    QFETCH(QStringList, errors);
    QFETCH(int, formsCreated);
    QFETCH(QStringList, closedCursors);

    TestDataDir dir(damage != Damage::DirectoryUncreatable);
    ::damage(dir, damage);

    QVERIFY(!Startup::start());
    compareErrors(m_boxes->errors, errors);
    QCOMPARE(FrmInicial, nullptr);
    QCOMPARE(Application::instance()->forms().size(), formsCreated);
    const QList<QPair<QString, TableCursor *>> cursors = {
        {"FrmBanco.Table1", FrmBanco ? FrmBanco->Table1 : nullptr},
        {"FrmChEmitido.Table1", FrmChEmitido ? FrmChEmitido->Table1 : nullptr},
        {"FrmChEmitido.Table2", FrmChEmitido ? FrmChEmitido->Table2 : nullptr},
        {"FrmChRecebido.Table1", FrmChRecebido ? FrmChRecebido->Table1 : nullptr},
        {"RltBanco.Table1", RltBanco ? RltBanco->Table1 : nullptr},
        {"RltChEmitido.Table1", RltChEmitido ? RltChEmitido->Table1 : nullptr},
        {"RltChRecebido.Table1", RltChRecebido ? RltChRecebido->Table1 : nullptr},
    };
    QStringList closed;
    for (const auto &[name, cursor] : cursors) {
        if (cursor && !cursor->isActive())
            closed << name;
    }
    QCOMPARE(closed, closedCursors);
}

void TestStartup::programEnds_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("diretório não pode ser criado")
        << Damage::DirectoryUncreatable << QString() << false
        << QStringList{"diretório", "TblBanco.DB", "TblChEmitido.db", "TblChRecebido.DB",
                       "TblBanco.DB"};
    QTest::newRow("relatório sem tabela") << Damage::ChRecebidoNotATable << QString() << false
                                          << QStringList{"TblChRecebido.DB", "TblChRecebido.DB"};
    QTest::newRow("Ctrl+S") << Damage::None << QStringLiteral("sair") << true << QStringList();
    QTest::newRow("Ctrl+S, cópia automática impossível")
        << Damage::BackupFolderBlocked << QStringLiteral("sair") << true
        << QStringList{"cópia de segurança automática"};
}

// The whole program in a process of its own: a report without its table ends it with a failure
// status; Ctrl+S in the main window ends it normally, a record still being inserted thrown away
// once the user answers the question about it so.
void TestStartup::programEnds()
{
    QFETCH(Damage, damage);
    QFETCH(QString, argument);
    QFETCH(bool, success);
    QFETCH(QStringList, errors);

    TestDataDir dir(damage != Damage::DirectoryUncreatable);
    ::damage(dir, damage);

    QProcess program;
    program.start(QStringLiteral(STARTUP_CHILD),
                  argument.isEmpty() ? QStringList() : QStringList{argument});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode() == 0, success);

    QStringList shownErrors;
    QStringList questions;
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("pergunta "))) {
            questions << line.mid(9);
            continue;
        }
        QVERIFY2(line.startsWith(QStringLiteral("erro ")), qPrintable(line));
        shownErrors << line.mid(5);
    }
    compareErrors(shownErrors, errors);
    // The record left pending is asked about once, naming its window, and then thrown away.
    QCOMPARE(questions.size(), argument == "sair" ? 1 : 0);
    if (!questions.isEmpty())
        QVERIFY2(questions.first().contains("Manutenção de Bancos"), qPrintable(questions.first()));

    if (success) {
        TableCursor banco(QStringLiteral("TblBanco.DB"));
        QVERIFY(banco.open());
        QCOMPARE(banco.recordCount(), 0);
    }
    // A run that ended normally leaves its automatic backup, without the abandoned record; a
    // start-up that failed leaves none.
    const QFileInfo folder(BackupFolder::path(dir.path()));
    if (damage == Damage::BackupFolderBlocked) {
        QVERIFY(folder.isFile());
    } else if (success) {
        const QFileInfoList backups = QDir(folder.filePath()).entryInfoList({"*.backup"});
        QCOMPARE(backups.size(), 1);
        QString error;
        const std::optional<BackupInfo> info = BackupFile::read(backups.first().filePath(), &error);
        QVERIFY2(info, qPrintable(error));
        QVERIFY(info->automatic);
        QCOMPARE(info->counts, QList<int>({0, 0, 0}));
    } else {
        QVERIFY(!folder.exists());
    }
}

// The program itself, as a package check starts it: on a first start it creates the tables,
// shows its main window, writes the window's title and ends by itself.
void TestStartup::finishesInterruptedRestore_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("banks");
    // Before the intent is written the old tables stay; after it the new ones are put in place,
    // even with the bank table then standing nowhere but in the restore's folder.
    QTest::newRow("new tables made") << 0 << 1;
    QTest::newRow("old bank table moved aside") << 2 << 2;
    QTest::newRow("all in place") << 7 << 2;
}

// The start-up finds a restore stopped at a step, as a killed program leaves it, and finishes
// or undoes it before the windows open the tables: none is made empty in the place of one.
void TestStartup::finishesInterruptedRestore()
{
    QFETCH(int, step);
    QFETCH(int, banks);
    TestDataDir dir;
    TableContents::fill("TblBanco.DB", "Nome", {"novo 1", "novo 2"});
    const QString file = dir.home() + "/x.backup";
    QString error;
    QVERIFY(BackupFile::write(dir.path(), file, false, BackupFile::Placement::Replace, &error));
    {
        TableCursor cursor("TblBanco.DB");
        QVERIFY(cursor.open());
        while (!cursor.isEmpty())
            QVERIFY(cursor.remove());
    }
    TableContents::fill("TblBanco.DB", "Nome", {"antigo"});
    QTemporaryDir stopped;
    const QString stoppedDir = stopped.path() + "/Corvala/Talvix";
    QVERIFY2(BackupFile::restore(file, dir.path(), &error,
                                 [&](int at) {
                                     if (at == step)
                                         copyTree(dir.path(), stoppedDir);
                                 }),
             qPrintable(error));
    QVERIFY(QFileInfo::exists(stoppedDir));

    TestDataDir::setHome(stopped.path());
    QVERIFY(Startup::start());
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    QCOMPARE(FrmBanco->Table1->recordCount(), banks);
    QCOMPARE(QDir(stoppedDir).entryList({".talvix-restauracao*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    Application::instance()->destroyForms();
    TestDataDir::setHome(dir.home());
}

void TestStartup::programQuitsOnceShownWhenAsked()
{
#ifdef Q_OS_WIN
    QSKIP("the program itself would use the user's real data folder: XDG_DATA_HOME is not read "
          "on Windows");
#endif
    TestDataDir dir(false);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVIX_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALVIX_PROGRAM), QStringList());
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("Talvix Corvala 1.0\n"));
    for (const QString table : {"TblBanco.DB", "TblChEmitido.DB", "TblChRecebido.DB"})
        QVERIFY2(QFile::exists(dir.file(table)), qPrintable(table));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
