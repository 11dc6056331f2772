#include "BoxRecorder.h"
#include "PostgresServer.h"
#include "TestDataDir.h"
#include "agenda/CheckAgenda.h"
#include "app/Startup.h"
#include "checkprint/CheckData.h"
#include "checkprint/CheckLayoutFile.h"
#include "controls/DataGrid.h"
#include "core/TextMatch.h"
#include "maintenance/FindBar.h"
#include "maintenance/UnitBanco.h"
#include "maintenance/UnitChRecebido.h"
#include "maintenance/UnitCheque.h"
#include "platform/Application.h"
#include "shell/UnitEmpresa.h"
#include "storage/Company.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"
#include "storage/TableDefinition.h"
#include "storage/TextSearch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The program started on the server chosen in "Local dos Dados": its windows, agenda, find,
// company data and check layouts on the server's tables, the password asked once, and the
// server's failures reported by the windows as tables not opened.
class TestServerStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsOnServer();
    void passwordFromPgpass();
    void programRunsOnServer();
    void refusedAtStartup_data();
    void refusedAtStartup();
    void documentsKeptOnServer();

private:
    // The settings of a new schema with the tables made in it, saved as the user's choice.
    ServerSettings chooseNewSchema();
    void answerPassword(const std::optional<QString> &answer);
    // Puts the owner's password in the user's .pgpass, to be removed by the case.
    void writePgpass(QFile *pgpass);

    PostgresServer m_server;
    bool m_serverUp = false;
    int m_schemas = 0;
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<BoxRecorder> m_boxes;
    QStringList m_passwordPrompts;
};

void TestServerStartup::initTestCase()
{
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
}

void TestServerStartup::init()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    m_data = std::make_unique<TestDataDir>(false);
    m_boxes.reset();
    m_boxes = std::make_unique<BoxRecorder>();
    m_passwordPrompts.clear();
    ServerConnection::setPassword(QString());
}

void TestServerStartup::cleanup()
{
    Application::instance()->destroyForms();
    Application::instance()->setPasswordHandler(nullptr);
    ServerConnection::setPassword(QString());
    Store::setCurrent(Store());
    ServerSettings().save();
    m_boxes.reset();
    m_data.reset();
}

ServerSettings TestServerStartup::chooseNewSchema()
{
    ServerSettings settings;
    settings.place = ServerSettings::Place::Server;
    settings.host = m_server.host();
    settings.port = m_server.port();
    settings.database = QStringLiteral("registro");
    settings.user = QStringLiteral("dono");
    settings.schema = QStringLiteral("inicio%1").arg(++m_schemas);
    ServerConnection::setPassword(QStringLiteral("senha"));
    ServerConnection connection;
    const ServerError opened = connection.open(settings);
    if (!opened.isError()) {
        const ServerError created = ServerSchema::create(connection);
        if (created.isError())
            qWarning("%s", qPrintable(created.text()));
    }
    connection.close();
    ServerConnection::setPassword(QString());
    settings.save();
    return settings;
}

void TestServerStartup::answerPassword(const std::optional<QString> &answer)
{
    Application::instance()->setPasswordHandler([this, answer](const QString &text) {
        m_passwordPrompts << text;
        return answer;
    });
}

// The records another desk put on the server are what the windows, the agenda and find show;
// the password, found nowhere else, is asked once and kept for the run.
void TestServerStartup::startsOnServer()
{
    const ServerSettings settings = chooseNewSchema();
    const QString schema = settings.schema;
    QVERIFY(m_server.exec(
        {QStringLiteral("INSERT INTO %1.\"TblBanco\" (_ordem, \"Codigo\", \"Nome\") VALUES "
                        "(1, 10, 'Banco Servidor'), (2, 20, 'Caixa Econômica')")
             .arg(schema),
         QStringLiteral("INSERT INTO %1.\"TblChEmitido\" (_ordem, \"Codigo\", \"Banco\", "
                        "\"Nominal\", \"Valor\", \"Emissao\", \"BomPara\") VALUES "
                        "(1, 5, 'Banco Servidor', 'José da Conceição', 150.25, '2030-03-01', "
                        "'2030-03-10'), (2, 6, 'Banco Servidor', 'Maria', 80, '2030-04-01', NULL)")
             .arg(schema),
         // A received check returned by the bank, with who signed it.
         QStringLiteral("INSERT INTO %1.\"TblChRecebido\" (_id, _ordem, \"Banco\", \"Valor\", "
                        "\"BomPara\") VALUES (7, 1, 'Banco Servidor', 99.5, '2030-05-05')")
             .arg(schema),
         QStringLiteral("INSERT INTO %1.\"TblChRecebido_Eventos\" (cheque, \"Tipo\", \"Data\", "
                        "\"Motivo\") VALUES (7, 'devolvido', '2030-05-20', 11)")
             .arg(schema),
         QStringLiteral("INSERT INTO %1.\"TblChRecebido_Dados\" (cheque, \"Emitente\", "
                        "\"Telefone\") VALUES (7, 'Fulano', '(44) 3000-0000')")
             .arg(schema)},
        QStringLiteral("registro")));
    answerPassword(QStringLiteral("senha"));

    QVERIFY(Startup::start());
    QCOMPARE(m_passwordPrompts.size(), 1);
    QVERIFY2(m_passwordPrompts.first().contains(QStringLiteral("dono")),
             qPrintable(m_passwordPrompts.first()));
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    QVERIFY(Store::current().isServer());

    TableCursor *banks = FrmBanco->findChild<TableCursor *>();
    QVERIFY(banks->isActive());
    QCOMPARE(banks->recordCount(), 2);
    QCOMPARE(banks->valueAt(1, banks->fieldIndex(QStringLiteral("Nome"))).toString(),
             QStringLiteral("Caixa Econômica"));
    TableCursor *issued = FrmChEmitido->findChild<TableCursor *>();
    QCOMPARE(issued->definition()->sqlName(), QStringLiteral("TblChEmitido"));
    QCOMPARE(issued->recordCount(), 2);
    // The check printing finds the bank's code by its name in the server's banks.
    QCOMPARE(CheckData::fromRecord(issued).bankCode, 10);

    // The agenda reads the server's checks, each due on its "Bom para" or else its issue day.
    CheckAgenda agenda;
    QVERIFY2(agenda.read(Store::current(), {QDate(2030, 1, 1), QDate(2030, 12, 31)}),
             qPrintable(agenda.error()));
    QCOMPARE(agenda.count(CheckAgenda::Kind::Issued), 2);
    QCOMPARE(agenda.check(CheckAgenda::Kind::Issued, 0).nominal,
             QStringLiteral("José da Conceição"));
    QCOMPARE(agenda.check(CheckAgenda::Kind::Issued, 0).due, QDate(2030, 3, 10));
    QCOMPARE(agenda.check(CheckAgenda::Kind::Issued, 0).cents, 15025);
    QCOMPARE(agenda.check(CheckAgenda::Kind::Issued, 1).due, QDate(2030, 4, 1));
    QCOMPARE(CheckAgenda::earliestDue(Store::current()), QDate(2030, 3, 10));
    // The returned check is money still to collect, not a check in the drawer.
    QCOMPARE(agenda.count(CheckAgenda::Kind::Received), 0);
    QCOMPARE(agenda.returned().size(), 1);
    QCOMPARE(agenda.returned().first().id, 7);
    QCOMPARE(agenda.returned().first().emitente, QStringLiteral("Fulano"));
    QCOMPARE(agenda.returned().first().returnedOn, QDate(2030, 5, 20));
    QCOMPARE(agenda.returned().first().motivo, 11);
    QCOMPARE(agenda.returnedTotal(), 9950);

    // The bank window's find bar finds the server's record, without regard to accents or case.
    FrmBanco->show();
    QApplication::setActiveWindow(FrmBanco);
    QVERIFY(QTest::qWaitForWindowActive(FrmBanco));
    auto *grid = FrmBanco->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = FrmBanco->FindBar1;
    QVERIFY(bar->isVisible());
    bar->FindField->setCurrentText(QStringLiteral("Nome"));
    QTest::keyClicks(bar->FindText, QStringLiteral("ECONOMICA"));
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    QCOMPARE(bar->FindStatus->text(), QString());
    QCOMPARE(banks->recNo(), 1);

    // Find goes round from the record after the current one, and tells when nothing matches.
    QVERIFY(banks->moveTo(0));
    const qint64 first = banks->currentId();
    QVERIFY(banks->moveTo(1));
    TextSearch search(Store::current(), *TableDefinition::find(QStringLiteral("TblBanco.DB")));
    const qint64 caixa = search.find(QStringLiteral("Nome"), TextMatch::folded("ECONOMICA"), -1,
                                     TextSearch::Direction::Next);
    QVERIFY2(caixa > 0, qPrintable(search.error()));
    QCOMPARE(caixa, banks->currentId());
    QCOMPARE(search.find(QStringLiteral("Nome"), TextMatch::folded("banco"), caixa,
                         TextSearch::Direction::Next),
             first);
    QCOMPARE(search.find(QStringLiteral("Nome"), QStringLiteral("nada disso"), caixa,
                         TextSearch::Direction::Previous),
             -1);
    QVERIFY(search.error().isEmpty());
}

void TestServerStartup::writePgpass(QFile *pgpass)
{
    QVERIFY(pgpass->open(QIODevice::WriteOnly));
    pgpass->write(
        QStringLiteral("127.0.0.1:%1:registro:dono:senha\n").arg(m_server.port()).toUtf8());
    pgpass->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    pgpass->close();
}

// The program itself, started on the server chosen, shows its main window and ends without a
// box; nothing is made in the data folder.
void TestServerStartup::programRunsOnServer()
{
    chooseNewSchema();
    QFile pgpass(QDir::home().filePath(QStringLiteral(".pgpass")));
    writePgpass(&pgpass);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVIX_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALVIX_PROGRAM), QStringList());
    const bool finished = program.waitForFinished(60000);
    QVERIFY(pgpass.remove());
    QVERIFY2(finished, "o programa não terminou");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("Talvix Corvala 1.0\n"));
    QVERIFY(!QFile::exists(m_data->file(QStringLiteral("TblBanco.DB"))));
}

// With the password in the user's .pgpass, start-up asks for none.
void TestServerStartup::passwordFromPgpass()
{
    chooseNewSchema();
    QFile pgpass(QDir::home().filePath(QStringLiteral(".pgpass")));
    writePgpass(&pgpass);
    answerPassword(QStringLiteral("não devia ser pedida"));

    const bool started = Startup::start();
    QVERIFY(pgpass.remove());
    QVERIFY2(started, qPrintable(m_boxes->errors.join('\n')));
    QVERIFY(m_passwordPrompts.isEmpty());
    QVERIFY(m_boxes->errors.isEmpty());
    QVERIFY(FrmBanco->findChild<TableCursor *>()->isActive());
    QVERIFY(!ServerConnection::hasPassword());
}

void TestServerStartup::refusedAtStartup_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<QString>("reason");

    QTest::newRow("senha errada") << true << std::optional<QString>(QStringLiteral("errada")) << 1
                                  << QString("recusou a senha");
    QTest::newRow("senha não dada")
        << true << std::optional<QString>() << 1 << QString("pede a senha");
    QTest::newRow("servidor fora do ar") << false << std::optional<QString>(QStringLiteral("senha"))
                                         << 0 << QString("não respondeu");
}

// A server that refuses the user or does not answer: each window reports its table as not
// opened, naming what to check, and the first report that fails ends the start-up.
void TestServerStartup::refusedAtStartup()
{
    QFETCH(bool, reachable);
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, prompts);
    QFETCH(QString, reason);
    ServerSettings settings = chooseNewSchema();
    if (!reachable) {
        // Nothing listens on a port just found free.
        settings.port = PostgresServer::freePort();
        settings.save();
    }
    answerPassword(answer);

    QVERIFY(!Startup::start());
    QCOMPARE(m_passwordPrompts.size(), prompts);
    const QStringList tables = {"TblBanco", "TblChEmitido", "TblChRecebido", "TblBanco"};
    QCOMPARE(m_boxes->errors.size(), tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        const QString &error = m_boxes->errors.at(i);
        QVERIFY2(error.contains(QStringLiteral(" %1 no servidor").arg(tables.at(i))),
                 qPrintable(error));
        QVERIFY2(error.startsWith(QStringLiteral("Não foi possível abrir a tabela ")),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
}

// The company data and the check layouts written through the windows' store are on the server,
// where another copy of the program reads them; the data folder holds neither.
void TestServerStartup::documentsKeptOnServer()
{
    const ServerSettings settings = chooseNewSchema();
    ServerConnection::setPassword(QStringLiteral("senha"));
    const Store store(settings);
    Store::setCurrent(store);

    TFrmEmpresa window;
    window.show();
    QVERIFY(m_boxes->errors.isEmpty());
    QVERIFY(window.m_name->text().isEmpty());
    window.m_name->setFocus();
    QTest::keyClicks(window.m_name, QStringLiteral("Padaria Sao "));
    // QTest types ASCII alone: the rest comes as a paste would.
    window.m_name->insert(QStringLiteral("João"));
    QTest::mouseClick(window.m_save, Qt::LeftButton);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    QVERIFY(!QFile::exists(Company::fileName(m_data->path())));

    CheckLayoutFile layouts(store);
    QString error;
    QVERIFY2(layouts.load(&error), qPrintable(error));
    CheckLayout own = CheckLayout::standard();
    own.fields[CheckLayout::Payee].left += 7.5;
    layouts.setOwnLayout(341, own);
    QVERIFY2(layouts.save(&error), qPrintable(error));
    QVERIFY(!QFile::exists(CheckLayoutFile::path()));

    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVIX_CHILD_PASSWORD"), QStringLiteral("senha"));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(DOCUMENT_CHILD),
                {settings.host, QString::number(settings.port), settings.database, settings.user,
                 settings.schema, QStringLiteral("341")});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(other.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Padaria Sao João"));
    QCOMPARE(lines.value(1),
             QString::fromUtf8(QJsonDocument(own.toJson()).toJson(QJsonDocument::Compact)));

    // A damaged document is set aside, and the company shown blank or the standard layouts
    // serving instead, as with a damaged file.
    QVERIFY(store.writeDocument(QStringLiteral("Empresa.json"), "[\"Padaria\"]", &error));
    TFrmEmpresa reopened;
    reopened.show();
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().contains(QStringLiteral("Empresa.json no servidor")),
             qPrintable(m_boxes->errors.first()));
    QVERIFY(reopened.m_name->text().isEmpty());
    QCOMPARE(store.readDocument(QStringLiteral("Empresa.json.danificado"), &error),
             std::optional<QByteArray>("[\"Padaria\"]"));
    QVERIFY(!store.readDocument(QStringLiteral("Empresa.json"), &error));

    QVERIFY(store.writeDocument(QStringLiteral("LayoutsCheque.json"), "{ não é json", &error));
    CheckLayoutFile damaged(store);
    QVERIFY(!damaged.load(&error));
    QVERIFY2(error.contains(QStringLiteral("no servidor")), qPrintable(error));
    QVERIFY(damaged.layoutFor(341) == CheckLayout::standard());
    QVERIFY2(damaged.save(&error), qPrintable(error));
    QVERIFY(store.readDocument(QStringLiteral("LayoutsCheque.json.danificado"), &error));
}

QTEST_MAIN(TestServerStartup)
#include "tst_serverstartup.moc"
