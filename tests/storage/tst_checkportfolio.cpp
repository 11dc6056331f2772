// The portfolio's histories and data: made beside the check tables, refusals of bad data, all
// or nothing, two copies of the program; each case that is not about the data folder's files
// runs on SQLite and on a PostgreSQL server of the test's own.
#include "PostgresServer.h"
#include "TestDataDir.h"
#include "storage/CheckPortfolio.h"
#include "storage/ServerConnection.h"
#include "storage/ServerEngine.h"
#include "storage/ServerSchema.h"
#include "storage/SqlConnection.h"
#include "storage/TableCursor.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

namespace {

PortfolioCheck received(const QString &numero, const QString &cmc7 = QString())
{
    PortfolioCheck check;
    check.codigo = numero.toInt();
    check.banco = "Banco do Brasil";
    check.agencia = "2359";
    check.conta = "304166";
    check.emissao = QDate(2024, 3, 1);
    check.bomPara = QDate(2024, 4, 10);
    check.valor = 150.25;
    check.data = {"Maria da Conceição", "529.982.247-25", "(11) 3333-4444", numero, "001", cmc7};
    return check;
}

CheckEventRecord eventOf(Kind kind, QDate date = QDate(2024, 4, 10))
{
    CheckEventRecord event;
    event.kind = kind;
    event.data = date;
    return event;
}

QStringList columns(const QString &file, const QString &table)
{
    SqlConnection connection;
    if (!connection.open(file, SqlConnection::Mode::ReadOnly))
        return {};
    QStringList names;
    QSqlQuery query(connection.database());
    query.exec(QString("PRAGMA table_info(\"%1\")").arg(table));
    while (query.next())
        names << query.value(1).toString();
    return names;
}

} // namespace

class TestCheckPortfolio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tablesOfTheirOwn();
    void alienFileNeverWritten();
    void serverSchemaWithoutThem();
    void addAndList_data() { engines(); }
    void addAndList();
    void addRefusesBadData_data();
    void addRefusesBadData();
    void setDataFillsAndChanges_data() { engines(); }
    void setDataFillsAndChanges();
    void recordIsAllOrNone_data() { engines(); }
    void recordIsAllOrNone();
    void twoCopiesDepositTheSameCheck_data() { engines(); }
    void twoCopiesDepositTheSameCheck();
    void undoLast_data() { engines(); }
    void undoLast();
    void issuedChecks_data() { engines(); }
    void issuedChecks();
    void deletedCheckTakesItsHistory_data() { engines(); }
    void deletedCheckTakesItsHistory();

private:
    // The rows of addRefusesBadData on one engine.
    void badData(const QString &engine);
    // Rows named after the engine; init() sets it up.
    void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QString("sqlite");
        QTest::newRow("postgresql") << QString("postgresql");
    }
    static bool onServer()
    {
        return QString(QTest::currentDataTag()).startsWith(QLatin1String("postgresql"));
    }
    std::unique_ptr<CheckPortfolio> opened(Side side = Side::Recebido)
    {
        auto portfolio = std::make_unique<CheckPortfolio>(side);
        QString error;
        const bool open = onServer() ? portfolio->open(std::make_unique<ServerEngine>(m_settings),
                                                       QString(), &error)
                                     : portfolio->open(m_dir->path(), &error);
        if (!open)
            qWarning("%s", qPrintable(error));
        return portfolio;
    }
    // The received checks' data rows kept by the portfolio, on the case's engine.
    int dataRows()
    {
        if (onServer()) {
            ServerConnection server;
            QSqlQuery query(server.open(m_settings).isError() ? QSqlDatabase() : server.database());
            query.exec(QString("SELECT count(*) FROM \"%1\".\"TblChRecebido_Dados\"")
                           .arg(m_settings.schema));
            return query.next() ? query.value(0).toInt() : -1;
        }
        SqlConnection connection;
        if (!connection.open(m_dir->file("TblChRecebido.DB"), SqlConnection::Mode::ReadOnly))
            return -1;
        QSqlQuery query(connection.database());
        query.exec("SELECT count(*) FROM TblChRecebido_Dados");
        return query.next() ? query.value(0).toInt() : -1;
    }
    qint64 add(CheckPortfolio &portfolio, const PortfolioCheck &check)
    {
        qint64 id = 0;
        QString error;
        if (!portfolio.addReceived(check, &id, &error))
            qWarning("%s", qPrintable(error));
        return id;
    }
    // A check kept through the table alone, as its own window keeps it; its id.
    qint64 keptWithoutData()
    {
        TableCursor cursor("TblChRecebido.DB");
        cursor.setDatabaseName(m_dir->path());
        if (!cursor.open() || !cursor.append() || !cursor.setValue("Valor", 75.0) ||
            !cursor.setValue("Banco", "Itaú") || !cursor.post())
            qWarning("the check was not kept");
        QList<PortfolioCheck> checks;
        QString error;
        opened()->checks(&checks, &error);
        return checks.isEmpty() ? 0 : checks.last().id;
    }
    CheckEvent::Last lastOf(CheckPortfolio &portfolio, qint64 id)
    {
        QList<PortfolioCheck> checks;
        QString error;
        portfolio.checks(&checks, &error);
        for (const PortfolioCheck &check : checks) {
            if (check.id == id)
                return check.last;
        }
        return std::nullopt;
    }

    std::unique_ptr<TestDataDir> m_dir;
    PostgresServer m_server;
    bool m_serverUp = false;
    ServerSettings m_settings;
    int m_schemas = 0;
};

void TestCheckPortfolio::initTestCase()
{
    m_serverUp = ServerConnection::driverAvailable() && m_server.start() &&
                 m_server.exec({QStringLiteral("CREATE ROLE dono LOGIN PASSWORD 'senha'"),
                                QStringLiteral("CREATE DATABASE registro OWNER dono")});
}

void TestCheckPortfolio::init()
{
    m_dir = std::make_unique<TestDataDir>();
    if (!onServer() && QString(QTest::currentTestFunction()) != "serverSchemaWithoutThem")
        return;
    if (!m_serverUp)
        QSKIP(qPrintable(QStringLiteral("O servidor PostgreSQL de teste não pôde ser iniciado: ") +
                         m_server.error()));
    // The tables in a schema of their own, where the cursors of the case go too.
    m_settings.place = ServerSettings::Place::Server;
    m_settings.host = m_server.host();
    m_settings.port = m_server.port();
    m_settings.database = QStringLiteral("registro");
    m_settings.user = QStringLiteral("dono");
    m_settings.schema = QStringLiteral("carteira%1").arg(++m_schemas);
    ServerConnection::setPassword(QStringLiteral("senha"));
    ServerConnection connection;
    QVERIFY(!connection.open(m_settings).isError());
    const ServerError created = ServerSchema::create(connection);
    QVERIFY2(!created.isError(), qPrintable(created.text()));
    TableEngine::useServer(m_settings);
}

void TestCheckPortfolio::cleanup()
{
    TableEngine::useServer(std::nullopt);
    m_dir.reset();
}

void TestCheckPortfolio::tablesOfTheirOwn()
{
    const QString file = m_dir->file("TblChRecebido.DB");
    const QStringList before = columns(file, "TblChRecebido");
    opened();
    QCOMPARE(columns(file, "TblChRecebido"), before);
    QCOMPARE(columns(file, "TblChRecebido_Dados"),
             QStringList({"cheque", "Emitente", "CpfCnpj", "Telefone", "NumeroCheque",
                          "BancoCheque", "Cmc7"}));
    QVERIFY(columns(file, "TblChRecebido_Eventos").contains("Motivo"));
    // Opening again finds them and writes nothing.
    const QDateTime written = QFileInfo(file).lastModified();
    QTest::qWait(20);
    opened();
    QCOMPARE(QFileInfo(file).lastModified(), written);
}

void TestCheckPortfolio::alienFileNeverWritten()
{
    const QString file = m_dir->file("TblChRecebido.DB");
    QVERIFY(QFile::remove(file));
    {
        SqlConnection connection;
        QVERIFY(connection.open(file, SqlConnection::Mode::Create));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec("CREATE TABLE Clientes (nome TEXT)"));
    }
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    CheckPortfolio portfolio(Side::Recebido);
    QString error;
    QVERIFY(!portfolio.open(m_dir->path(), &error));
    QVERIFY2(error.contains("não é uma tabela"), qPrintable(error));
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

// A schema on the server without the portfolio's tables is not ready, and the portfolio says
// which table is missing.
void TestCheckPortfolio::serverSchemaWithoutThem()
{
    QVERIFY(m_server.exec({"DROP TABLE " + m_settings.schema + ".\"TblChRecebido_Dados\""},
                          "registro"));
    CheckPortfolio portfolio(Side::Recebido);
    QString error;
    QVERIFY(!portfolio.open(std::make_unique<ServerEngine>(m_settings), QString(), &error));
    QVERIFY2(error.contains("TblChRecebido_Dados"), qPrintable(error));
    QVERIFY(!portfolio.isOpen());
}

void TestCheckPortfolio::addAndList()
{
    auto portfolio = opened();
    const qint64 id = add(*portfolio, received("852046", "001235990188520465600003041662"));
    QVERIFY(id > 0);
    PortfolioCheck noDate = received("000002");
    noDate.bomPara = QDate();
    add(*portfolio, noDate);
    QList<PortfolioCheck> checks;
    QString error;
    QVERIFY(portfolio->checks(&checks, &error));
    QCOMPARE(checks.size(), 2);
    QCOMPARE(checks.at(0).data.emitente, QString("Maria da Conceição"));
    QCOMPARE(checks.at(0).data.cmc7, QString("001235990188520465600003041662"));
    QCOMPARE(checks.at(0).vencimento(), QDate(2024, 4, 10));
    QCOMPARE(checks.at(1).vencimento(), QDate(2024, 3, 1));
    QVERIFY(!checks.at(0).last);
    // The Parts' cursor sees the check with its words.
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QCOMPARE(cursor.recordCount(), 2);
    QCOMPARE(cursor.value("Agencia").toString(), QString("2359"));
    QVERIFY(cursor.value("ValorExtenso").toString().startsWith("Cento e Cinquenta Reais"));
}

void TestCheckPortfolio::addRefusesBadData_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    for (const char *engine : {"sqlite", "postgresql"})
        badData(engine);
}

void TestCheckPortfolio::badData(const QString &engine)
{
    const auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(engine + " " + name)) << engine;
    };
    row("cpf digits") << "cpf"
                      << "529.982.247-24"
                      << "não é válido";
    row("number size") << "numero"
                       << "12345"
                       << "6 dígitos";
    row("bank code letters") << "banco"
                             << "0a1"
                             << "3 dígitos";
    row("emitente too long") << "emitente" << QString(101, 'a') << "100 caracteres";
    row("telefone too long") << "telefone" << QString(21, '9') << "20 caracteres";
    row("duplicate cmc7") << "cmc7"
                          << "001235990188520465600003041662"
                          << "já está cadastrado";
    row("cmc7 size") << "cmc7"
                     << "00123599018852046560000304166"
                     << "30 dígitos";
    row("cmc7 account digit") << "cmc7"
                              << "001235990188520465600003041663"
                              << "3º grupo do CMC-7 (conta)";
}

void TestCheckPortfolio::addRefusesBadData()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, error);
    auto portfolio = opened();
    add(*portfolio, received("852046", "001235990188520465600003041662"));
    PortfolioCheck check = received("000777");
    ReceivedCheckData &data = check.data;
    (field == "cpf"        ? data.cpfCnpj
     : field == "numero"   ? data.numero
     : field == "banco"    ? data.bancoCheque
     : field == "emitente" ? data.emitente
     : field == "telefone" ? data.telefone
                           : data.cmc7) = value;
    qint64 id = 0;
    QString text;
    QVERIFY(!portfolio->addReceived(check, &id, &text));
    QVERIFY2(text.contains(error), qPrintable(text));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio->checks(&checks, &text));
    QCOMPARE(checks.size(), 1);
    // The same data given to a check kept without any is refused alike and leaves it without.
    const qint64 kept = keptWithoutData();
    QVERIFY(!portfolio->setData(kept, {}, data, &text));
    QVERIFY2(text.contains(error), qPrintable(text));
    QVERIFY(portfolio->checks(&checks, &text));
    QCOMPARE(checks.size(), 2);
    QVERIFY(checks.at(1).data.emitente.isEmpty());
}

void TestCheckPortfolio::setDataFillsAndChanges()
{
    auto portfolio = opened();
    auto other = opened();
    const qint64 id = keptWithoutData();
    const QString line = "001235990188520465600003041662";
    QString error;
    QVERIFY2(
        portfolio->setData(
            id, {}, {"Ana Lima", "52998224725", "(11) 5555-0000", "852046", "001", line}, &error),
        qPrintable(error));
    QList<PortfolioCheck> checks;
    QVERIFY(other->checks(&checks, &error));
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).data.emitente, QString("Ana Lima"));
    QCOMPARE(checks.at(0).data.cpfCnpj, QString("529.982.247-25"));
    QCOMPARE(checks.at(0).data.cmc7, line);
    // Changed again, its own line is no duplicate; a field left empty is emptied.
    ReceivedCheckData read = checks.at(0).data;
    QVERIFY2(
        portfolio->setData(id, read, {"Ana Lima Souza", "", "", "852046", "001", line}, &error),
        qPrintable(error));
    QVERIFY(other->checks(&checks, &error));
    QCOMPARE(checks.at(0).data.emitente, QString("Ana Lima Souza"));
    QVERIFY(checks.at(0).data.telefone.isEmpty());
    // A copy that read the data before the change writes nothing over it.
    QVERIFY(!other->setData(id, read, {"Outro", "", "", "", "", ""}, &error));
    QVERIFY2(error.contains("outra cópia"), qPrintable(error));
    QVERIFY(portfolio->checks(&checks, &error));
    QCOMPARE(checks.at(0).data.emitente, QString("Ana Lima Souza"));
    // A check added later with the same line is refused.
    qint64 added = 0;
    QVERIFY(!portfolio->addReceived(received("852046", line), &added, &error));
    QVERIFY2(error.contains("já está cadastrado"), qPrintable(error));
    // A check deleted meanwhile by another copy takes no data.
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.remove());
    QVERIFY(!portfolio->setData(id, checks.at(0).data, {"Ana", "", "", "", "", ""}, &error));
    QCOMPARE(error, QString("O cheque foi excluído."));
    QCOMPARE(dataRows(), 0);
}

void TestCheckPortfolio::recordIsAllOrNone()
{
    auto portfolio = opened();
    const qint64 a = add(*portfolio, received("000001"));
    const qint64 b = add(*portfolio, received("000002"));
    QString error;
    QVERIFY(portfolio->record({b}, eventOf(Kind::Resgatado), &error));
    QVERIFY(!portfolio->record({a, b}, eventOf(Kind::Depositado), &error));
    QCOMPARE(error, QString("Um cheque \"Resgatado\" não pode ser depositado."));
    QVERIFY(!lastOf(*portfolio, a));
    CheckEventRecord deposit = eventOf(Kind::Depositado);
    deposit.conta = 7;
    deposit.obs = "Borderô 1";
    QVERIFY2(portfolio->record({a}, deposit, &error), qPrintable(error));
    QList<CheckEventRecord> events;
    QVERIFY(portfolio->history(a, &events, &error));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).conta, qint64(7));
    QCOMPARE(events.at(0).obs, QString("Borderô 1"));
    CheckEventRecord returned = eventOf(Kind::Devolvido, QDate(2024, 4, 12));
    returned.motivo = 11;
    QVERIFY(portfolio->record({a}, returned, &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio->checks(&checks, &error));
    QCOMPARE(checks.at(0).last, CheckEvent::Last(Kind::Devolvido));
    QCOMPARE(checks.at(0).motivo, 11);
    QCOMPARE(checks.at(0).lastDate, QDate(2024, 4, 12));
}

void TestCheckPortfolio::twoCopiesDepositTheSameCheck()
{
    auto first = opened();
    auto second = opened();
    const qint64 id = add(*first, received("000001"));
    QList<PortfolioCheck> seen;
    QString error;
    QVERIFY(second->checks(&seen, &error));
    QVERIFY(!seen.at(0).last);
    QVERIFY(first->record({id}, eventOf(Kind::Depositado), &error));
    QVERIFY(!second->record({id}, eventOf(Kind::Depositado), &error));
    QCOMPARE(error, QString("Um cheque \"Depositado\" não pode ser depositado."));
    QList<CheckEventRecord> events;
    QVERIFY(first->history(id, &events, &error));
    QCOMPARE(events.size(), 1);
}

void TestCheckPortfolio::undoLast()
{
    auto portfolio = opened();
    auto other = opened();
    const qint64 id = add(*portfolio, received("000001"));
    QString error;
    QVERIFY(portfolio->record({id}, eventOf(Kind::Depositado), &error));
    QList<PortfolioCheck> checks;
    QVERIFY(portfolio->checks(&checks, &error));
    const qint64 deposit = checks.at(0).lastEventId;
    QVERIFY(other->record({id}, eventOf(Kind::Compensado), &error));
    // The deposit is no longer the last event: nothing is taken back.
    QVERIFY(!portfolio->undoLast(id, deposit, &error));
    QVERIFY2(error.contains("outra cópia"), qPrintable(error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Compensado));
    QVERIFY(portfolio->checks(&checks, &error));
    QVERIFY(portfolio->undoLast(id, checks.at(0).lastEventId, &error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Depositado));
}

void TestCheckPortfolio::issuedChecks()
{
    TableCursor cursor("TblChEmitido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue("Nominal", "Fornecedor Ltda"));
    QVERIFY(cursor.setValue("Valor", 99.0));
    QVERIFY(cursor.post());
    auto portfolio = opened(Side::Emitido);
    QList<PortfolioCheck> checks;
    QString error;
    QVERIFY2(portfolio->checks(&checks, &error), qPrintable(error));
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).nominal, QString("Fornecedor Ltda"));
    const qint64 id = checks.at(0).id;
    QVERIFY(!portfolio->record({id}, eventOf(Kind::Devolvido), &error));
    QCOMPARE(error, QString("Um cheque emitido não pode ser devolvido."));
    QVERIFY(portfolio->record({id}, eventOf(Kind::Sustado), &error));
    QCOMPARE(lastOf(*portfolio, id), CheckEvent::Last(Kind::Sustado));
}

void TestCheckPortfolio::deletedCheckTakesItsHistory()
{
    auto portfolio = opened();
    const qint64 id = add(*portfolio, received("000001", "001235990188520465600003041662"));
    QString error;
    QVERIFY(portfolio->record({id}, eventOf(Kind::Depositado), &error));
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QVERIFY(cursor.remove());
    // A new check may get the same hidden id; it starts without history or data.
    const qint64 again = add(*portfolio, received("000002", "001235990188520465600003041662"));
    QVERIFY(again > 0);
    QList<CheckEventRecord> events;
    QVERIFY(portfolio->history(again, &events, &error));
    QVERIFY(events.isEmpty());
}

QTEST_GUILESS_MAIN(TestCheckPortfolio)
#include "tst_checkportfolio.moc"
