// The windows that keep or bring back the whole register, with the program started on a
// PostgreSQL server the suite starts: the portfolio, "Cópia de Segurança", "Restaurar Cópia"
// and the automatic backup at the end, each on the server's tables and documents, with the
// backups in the data folder of this computer.
#include "BoxRecorder.h"
#include "ParadoxWriter.h"
#include "PostgresServer.h"
#include "TestDataDir.h"
#include "app/Startup.h"
#include "backup/BackupFile.h"
#include "backup/BackupFolder.h"
#include "backup/ServerBackup.h"
#include "maintenance/UnitBanco.h"
#include "paradox/ParadoxReader.h"
#include "platform/Application.h"
#include "portfolio/EventDialog.h"
#include "portfolio/PortfolioModel.h"
#include "portfolio/UnitCarteira.h"
#include "reportengine/ReportPreview.h"
#include "shell/FileField.h"
#include "shell/UnitCopiaSeguranca.h"
#include "shell/UnitImportaParadox.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitRestauraCopia.h"
#include "storage/Company.h"
#include "storage/RegisterCopy.h"
#include "storage/ServerConnection.h"
#include "storage/ServerSchema.h"
#include "storage/Store.h"
#include "storage/TableCursor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

const QByteArray CompanyJson = R"({"Nome": "Padaria do Servidor"})";

} // namespace

class TestServerWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void portfolioOnServer();
    void backupAndRestoreWindows();
    void automaticBackupAtExit();
    void copyCarriesDocuments();
    void paradoxImportIntoServer();

private:
    // A new schema with the tables made in it and a bank and two received checks, saved as the
    // user's choice, and the program started on it.
    void startOnNewSchema();
    QList<QVariantList> rows(const QString &select);

    PostgresServer m_server;
    bool m_serverUp = false;
    int m_schemas = 0;
    QString m_schema;
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void TestServerWindows::initTestCase()
{
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
    QApplication::setQuitOnLastWindowClosed(false);
    ParadoxReader::setProgram(QStringLiteral(TALVIX_PARADOX_READER));
}

void TestServerWindows::init()
{
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    m_data = std::make_unique<TestDataDir>(false);
    m_boxes = std::make_unique<BoxRecorder>();
    Application::instance()->setQuestionHandler([](const QString &) { return true; });
    startOnNewSchema();
}

void TestServerWindows::cleanup()
{
    Application::instance()->destroyForms();
    Application::instance()->setQuestionHandler(nullptr);
    ServerConnection::setPassword(QString());
    Store::setCurrent(Store());
    ServerSettings().save();
    if (m_boxes)
        QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->errors.join('\n')));
    m_boxes.reset();
    m_data.reset();
}

void TestServerWindows::startOnNewSchema()
{
    ServerSettings settings;
    settings.place = ServerSettings::Place::Server;
    settings.host = m_server.host();
    settings.port = m_server.port();
    settings.database = QStringLiteral("registro");
    settings.user = QStringLiteral("dono");
    m_schema = settings.schema = QStringLiteral("janelas%1").arg(++m_schemas);
    ServerConnection::setPassword(QStringLiteral("senha"));
    {
        ServerConnection connection;
        const ServerError opened = connection.open(settings);
        QVERIFY2(!opened.isError(), qPrintable(opened.text()));
        const ServerError created = ServerSchema::create(connection);
        QVERIFY2(!created.isError(), qPrintable(created.text()));
    }
    settings.save();
    QVERIFY(m_server.exec(
        {QStringLiteral("INSERT INTO %1.\"TblBanco\" (_ordem, \"Codigo\", \"Nome\") VALUES "
                        "(1, 341, 'Itaú')")
             .arg(m_schema),
         QStringLiteral("INSERT INTO %1.\"TblChRecebido\" (_id, _ordem, \"Codigo\", \"Banco\", "
                        "\"Valor\", \"Emissao\", \"BomPara\") VALUES (1, 1, 101, 'Itaú', 150.25, "
                        "'2024-03-01', '2024-04-05'), (2, 2, 102, 'Itaú', 99.75, '2024-03-01', "
                        "'2024-04-20')")
             .arg(m_schema),
         QStringLiteral("SELECT setval(pg_get_serial_sequence('%1.\"TblChRecebido\"', '_id'), 2)")
             .arg(m_schema)},
        QStringLiteral("registro")));
    QVERIFY(Startup::start());
    QVERIFY(Store::current().isServer());
    FrmPrincipal->show();
}

QList<QVariantList> TestServerWindows::rows(const QString &select)
{
    QList<QVariantList> result;
    {
        ServerConnection connection;
        const ServerError connected = Store::current().connect(&connection);
        if (connected.isError())
            qFatal("%s", qPrintable(connected.text()));
        QSqlQuery query(connection.database());
        if (!query.exec(select))
            qFatal("%s", qPrintable(select));
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
    }
    return result;
}

// The portfolio window shows the server's checks and records what is done to them there,
// leaving the data folder untouched.
void TestServerWindows::portfolioOnServer()
{
    auto window = std::make_unique<TFrmCarteira>();
    window->setToday(QDate(2024, 4, 10));
    window->show();
    const PortfolioModel *model = window->receivedModel();
    QCOMPARE(model->rowCount(), 2);
    window->ReceivedGrid->clearSelection();
    window->ReceivedGrid->selectionModel()->select(
        model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(window->DepositarButton, Qt::LeftButton);
    QVERIFY(window->FrmEvento->isVisible());
    window->FrmEvento->AccountBox->setCurrentIndex(window->FrmEvento->AccountBox->count() - 1);
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (preview && preview->isCounted())
            preview->reject();
    });
    closer.start();
    QTest::mouseClick(window->FrmEvento->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    closer.stop();
    QCOMPARE(model->index(0, PortfolioModel::Situacao).data().toString(), QString("Depositado"));
    // The account is the server's bank by its id.
    QCOMPARE(rows(QStringLiteral("SELECT cheque || ' ' || \"Tipo\" || ' ' || \"Conta\" FROM "
                                 "\"TblChRecebido_Eventos\"")),
             (QList<QVariantList>{{QString("1 depositado 1")}}));
    QVERIFY(!QFileInfo::exists(m_data->path()));
}

// A backup made in "Cópia de Segurança" holds the server's tables, company data and layouts;
// "Restaurar Cópia" puts them back on the server after keeping what was there, in the data
// folder's backups.
void TestServerWindows::backupAndRestoreWindows()
{
    QString error;
    QVERIFY2(Store::current().writeDocument("Empresa.json", CompanyJson, &error),
             qPrintable(error));
    auto *backup = new TFrmCopiaSeguranca(FrmPrincipal);
    backup->show();
    QCOMPARE(QFileInfo(backup->FileField1->fileName()).absolutePath(),
             QFileInfo(BackupFolder::path(m_data->path())).absoluteFilePath());
    const QString file = m_data->home() + "/servidor.backup";
    backup->FileField1->setFileName(file);
    QTest::mouseClick(backup->BitBtn1, Qt::LeftButton);
    QVERIFY(!backup->isVisible());
    const std::optional<BackupInfo> info = BackupFile::read(file, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->counts, QList<int>({1, 0, 2}));
    QVERIFY(info->verified);

    // Restored into a data folder, the company data comes along, as from a folder's backup.
    QTemporaryDir other;
    QVERIFY2(BackupFile::restore(file, other.path(), &error), qPrintable(error));
    QCOMPARE(Company::load(other.path()).nome, QString("Padaria do Servidor"));

    // Changed on the server, then restored through the window.
    QVERIFY(m_server.exec(
        {QStringLiteral("DELETE FROM %1.\"TblChRecebido\"").arg(m_schema),
         QStringLiteral("UPDATE %1.\"Documentos\" SET \"Conteudo\" = '{}'").arg(m_schema)},
        QStringLiteral("registro")));
    auto *restore = new TFrmRestauraCopia(FrmPrincipal);
    restore->show();
    restore->FileField1->setFileName(file);
    emit restore->FileField1->fileChosen();
    QVERIFY2(restore->BitBtn1->isEnabled(), qPrintable(restore->Label2->text()));
    QTest::mouseClick(restore->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->messages.last(), QString("A cópia de segurança foi restaurada."));
    QCOMPARE(rows(QStringLiteral("SELECT _id || ' ' || \"Codigo\" FROM \"TblChRecebido\" ORDER BY "
                                 "_id")),
             (QList<QVariantList>{{QString("1 101")}, {QString("2 102")}}));
    QCOMPARE(Store::current().readDocument("Empresa.json", &error), std::optional(CompanyJson));
    // What the server held before is the automatic backup in this computer's folder.
    const QFileInfoList kept = QDir(BackupFolder::path(m_data->path())).entryInfoList({"*.backup"});
    QCOMPARE(kept.size(), 1);
    const std::optional<BackupInfo> before = BackupFile::read(kept.first().filePath(), &error);
    QVERIFY2(before, qPrintable(error));
    QVERIFY(before->automatic);
    QCOMPARE(before->counts, QList<int>({1, 0, 0}));
}

// At the end the server's tables are backed up when their contents changed since the last
// backup, and only then.
void TestServerWindows::automaticBackupAtExit()
{
    const QDir folder(BackupFolder::path(m_data->path()));
    Startup::backupAtExit();
    QCOMPARE(folder.entryList({"*.backup"}).size(), 1);
    Startup::backupAtExit();
    QCOMPARE(folder.entryList({"*.backup"}).size(), 1);
    // A document changed is a change too.
    QString error;
    QVERIFY2(Store::current().writeDocument("LayoutsCheque.json", "{}", &error), qPrintable(error));
    QString written;
    QVERIFY2(BackupFolder::saveAutomatic(Store::current(), &error, &written), qPrintable(error));
    QVERIFY(!written.isEmpty());
    QVERIFY(m_server.exec(
        {QStringLiteral("UPDATE %1.\"TblBanco\" SET \"Nome\" = 'Itau'").arg(m_schema)},
        QStringLiteral("registro")));
    Startup::backupAtExit();
    QCOMPARE(folder.entryList({"*.backup"}).size(), 3);
    // A backup the user made of the tables as they are spares the automatic one.
    QVERIFY(m_server.exec(
        {QStringLiteral("UPDATE %1.\"TblBanco\" SET \"Nome\" = 'Itaú'").arg(m_schema)},
        QStringLiteral("registro")));
    QVERIFY2(
        BackupFolder::saveManual(Store::current(), m_data->home() + "/minha.backup", false, &error),
        qPrintable(error));
    Startup::backupAtExit();
    QCOMPARE(folder.entryList({"*.backup"}).size(), 3);
}

// "Copiar dados…" carries the company data and the layouts both ways; a document the source
// lacks is not left behind in the target.
void TestServerWindows::copyCarriesDocuments()
{
    QTemporaryDir folder;
    QString error;
    QVERIFY2(Store::current().writeDocument("Empresa.json", CompanyJson, &error),
             qPrintable(error));
    ServerConnection connection;
    QVERIFY(!Store::current().connect(&connection).isError());
    QFile stale(QDir(folder.path()).filePath("LayoutsCheque.json"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QVERIFY2(ServerBackup::copyInto(connection, folder.path(), &error), qPrintable(error));
    QCOMPARE(Company::load(folder.path()).nome, QString("Padaria do Servidor"));
    QVERIFY(!stale.exists());

    const Company back{"Padaria de Volta", "", "", "", ""};
    QVERIFY(back.save(folder.path(), &error));
    const ServerError copied =
        RegisterCopy::copy(RegisterCopy::Direction::ToServer, folder.path(), connection, true);
    QVERIFY2(!copied.isError(), qPrintable(copied.text()));
    QCOMPARE(Company::load(Store::current()).nome, QString("Padaria de Volta"));
    QCOMPARE(rows(QStringLiteral("SELECT string_agg(\"Nome\", ',') FROM \"Documentos\"")),
             (QList<QVariantList>{{QString("Empresa.json")}}));
}

// The earlier program's tables go into the server's through the restore path: the server's
// tables before are kept in this computer's backups, the documents stay, the windows read the
// new records.
void TestServerWindows::paradoxImportIntoServer()
{
    QString error;
    QVERIFY2(Store::current().writeDocument("Empresa.json", CompanyJson, &error),
             qPrintable(error));
    QTemporaryDir source;
    QVERIFY(ParadoxWriter::write(
        QDir(source.path()).filePath("TblBanco.DB"), ParadoxWriter::layoutOf("TblBanco.DB"),
        {{1, "Banco da Praça", "Avenida São João", "Goiânia", "GO", "74000-000", QVariant()},
         {2, "Caixa", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        QDir(source.path()).filePath("TblBanco.MB")));
    auto *window = new TFrmImportaParadox(FrmPrincipal);
    window->show();
    window->setFolder(source.path());
    QVERIFY2(window->BitBtn1->isEnabled(), qPrintable(window->Memo1->toPlainText()));
    window->RadioButton2->setChecked(true);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QCOMPARE(m_boxes->messages, QStringList{"As tabelas do programa anterior foram importadas."});
    QCOMPARE(rows(QStringLiteral("SELECT string_agg(\"Nome\", ',' ORDER BY _ordem) FROM "
                                 "\"TblBanco\"")),
             (QList<QVariantList>{{QString("Itaú,Banco da Praça,Caixa")}}));
    QCOMPARE(rows(QStringLiteral("SELECT count(*)::text FROM \"TblChRecebido\"")),
             (QList<QVariantList>{{QString("2")}}));
    QCOMPARE(Store::current().readDocument("Empresa.json", &error), std::optional(CompanyJson));
    QCOMPARE(FrmBanco->Table1->recordCount(), 3);
    const QFileInfoList kept = QDir(BackupFolder::path(m_data->path())).entryInfoList({"*.backup"});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(BackupFile::read(kept.first().filePath(), &error)->counts, QList<int>({1, 0, 2}));
}

QTEST_MAIN(TestServerWindows)
#include "tst_serverwindows.moc"
