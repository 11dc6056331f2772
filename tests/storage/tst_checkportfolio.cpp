#include "TestDataDir.h"
#include "storage/CheckPortfolio.h"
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
    void init() { m_dir = std::make_unique<TestDataDir>(); }
    void cleanup() { m_dir.reset(); }
    void tablesOfTheirOwn();
    void alienFileNeverWritten();
    void addAndList();
    void addRefusesBadData_data();
    void addRefusesBadData();
    void setDataFillsAndChanges();
    void recordIsAllOrNone();
    void twoCopiesDepositTheSameCheck();
    void undoLast();
    void issuedChecks();
    void deletedCheckTakesItsHistory();

private:
    std::unique_ptr<CheckPortfolio> opened(Side side = Side::Recebido)
    {
        auto portfolio = std::make_unique<CheckPortfolio>(side);
        QString error;
        if (!portfolio->open(m_dir->path(), &error))
            qWarning("%s", qPrintable(error));
        return portfolio;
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
};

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
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("cpf digits") << "cpf"
                                << "529.982.247-24"
                                << "não é válido";
    QTest::newRow("number size") << "numero"
                                 << "12345"
                                 << "6 dígitos";
    QTest::newRow("bank code letters") << "banco"
                                       << "0a1"
                                       << "3 dígitos";
    QTest::newRow("emitente too long") << "emitente" << QString(101, 'a') << "100 caracteres";
    QTest::newRow("telefone too long") << "telefone" << QString(21, '9') << "20 caracteres";
    QTest::newRow("duplicate cmc7") << "cmc7"
                                    << "001235990188520465600003041662"
                                    << "já está cadastrado";
    QTest::newRow("cmc7 size") << "cmc7"
                               << "00123599018852046560000304166"
                               << "30 dígitos";
    QTest::newRow("cmc7 account digit") << "cmc7"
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
    SqlConnection connection;
    QVERIFY(connection.open(m_dir->file("TblChRecebido.DB"), SqlConnection::Mode::ReadOnly));
    QSqlQuery query(connection.database());
    QVERIFY(query.exec("SELECT count(*) FROM TblChRecebido_Dados"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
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
