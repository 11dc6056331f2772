// The portfolio's tables and the data it adds to received checks: made beside the check tables,
// a file not ours never written, bad data refused, changes by another copy. CTest runs it on
// SQLite and once more on a PostgreSQL server (EngineFixture).
#include "PortfolioFixture.h"

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;

namespace {

QStringList columns(const QString &file, const QString &table)
{
    SqlConnection connection;
    // Read only, because the tests compare the file's time and bytes around these looks.
    if (!connection.open(file, SqlConnection::Mode::ReadOnly))
        return {};
    QStringList names;
    QSqlQuery query(connection.database());
    query.exec(QString("PRAGMA table_info(\"%1\")").arg(table));
    // Each row of table_info describes one field: value 0 is its index, value 1 its name.
    while (query.next())
        names << query.value(1).toString();
    return names;
}

} // namespace

// QtTest runs the slots in the order declared, with init() before and cleanup() after each row of
// data. QObject has to stay the first base, as moc requires.
class TestCheckPortfolio : public QObject, private PortfolioFixture
{
    Q_OBJECT

private slots:
    // QtTest calls only slots it finds in this class's own meta-object, so the fixture's three
    // functions have to be passed on by hand.
    void initTestCase() { PortfolioFixture::initTestCase(); }
    void init() { PortfolioFixture::init(); }
    void cleanup() { PortfolioFixture::cleanup(); }
    void tablesOfTheirOwn();
    void alienFileNeverWritten();
    void serverSchemaDifferent_data();
    void serverSchemaDifferent();
    void addAndList();
    void addRefusesBadData_data();
    void addRefusesBadData();
    void setDataFillsAndChanges();
};

void TestCheckPortfolio::tablesOfTheirOwn()
{
    if (EngineFixture::onServer())
        QSKIP("The data folder's files only.");
    const QString file = m_dir->file("TblChRecebido.DB");
    // Read before opened(), which is the call that may change the file.
    const QStringList before = columns(file, "TblChRecebido");
    opened();
    QCOMPARE(columns(file, "TblChRecebido"), before);
    QCOMPARE(columns(file, "TblChRecebido_Dados"),
             QStringList({"cheque", "Emitente", "CpfCnpj", "Telefone", "NumeroCheque",
                          "BancoCheque", "Cmc7"}));
    QVERIFY(columns(file, "TblChRecebido_Eventos").contains("Motivo"));
    // Opening again finds them and writes nothing.
    const QDateTime written = QFileInfo(file).lastModified();
    // Lets the clock move on, so that a write made by the second opening would show as a later
    // time and not fall on the same tick as the first.
    QTest::qWait(20);
    opened();
    QCOMPARE(QFileInfo(file).lastModified(), written);
}

// A file with the right name but without the check table must be refused and stay byte for byte
// the same.
void TestCheckPortfolio::alienFileNeverWritten()
{
    if (EngineFixture::onServer())
        QSKIP("The data folder's files only.");
    const QString file = m_dir->file("TblChRecebido.DB");
    // The name has to be free first, as the file is made again below with only a foreign table in
    // it.
    QVERIFY(QFile::remove(file));
    {
        // The block ends this connection before the bytes are read, so that nothing of its own is
        // still to be written when the comparison starts.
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
    // Comparing all the bytes also catches a change that adds no table, such as one in the
    // database's header.
    QCOMPARE(after.readAll(), bytes);
}

// Each row has a statement that spoils the schema and a part of the message that must name the
// table or trigger concerned.
void TestCheckPortfolio::serverSchemaDifferent_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("words");
    QTest::newRow("a table missing") << "DROP TABLE \"TblChRecebido_Dados\""
                                     << "as tabelas TblChRecebido_Dados";
    // The field keeps its name and only its type changes, so comparing names alone would not find
    // it.
    QTest::newRow("a field of another type")
        << "ALTER TABLE \"TblChEmitido_Eventos\" ALTER COLUMN \"Obs\" TYPE varchar(10)"
        << "A tabela TblChEmitido_Eventos deveria ter os campos";
    QTest::newRow("a table the user may not use")
        << "REVOKE ALL ON \"TblChRecebido_Eventos\" FROM dono"
        << "não tem permissão para ler e gravar a tabela TblChRecebido_Eventos";
    // All tables and fields are whole here; only the trigger on the check table is gone.
    QTest::newRow("the trigger missing")
        << "DROP TRIGGER \"TblChRecebido_Eventos_apaga\" ON \"TblChRecebido\""
        << "Falta o gatilho TblChRecebido_Eventos_apaga";
}

// A schema on the server whose portfolio tables are not as the program makes them, or that the
// user may not use, is not ready, and the portfolio says what differs.
void TestCheckPortfolio::serverSchemaDifferent()
{
    QFETCH(QString, change);
    QFETCH(QString, words);
    if (!EngineFixture::onServer())
        QSKIP("The server's schema only.");
    // The schema is spoilt before the portfolio opens, because the check is made by open().
    m_engine.sql("TblChRecebido.DB", {change});
    // The side is always the received one, though one row alters TblChEmitido_Eventos: opening
    // either side has to look at the tables of both.
    CheckPortfolio portfolio(Side::Recebido);
    QString error;
    // The folder is empty because the tables are on the server, reached through the engine.
    QVERIFY(!portfolio.open(TableEngine::make(), QString(), &error));
    QVERIFY2(error.contains(words), qPrintable(error));
    // A refused open() must not leave the portfolio half open.
    QVERIFY(!portfolio.isOpen());
}

void TestCheckPortfolio::addAndList()
{
    auto portfolio = opened();
    const qint64 id = add(*portfolio, received("852046", "001235990188520465600003041662"));
    QVERIFY(id > 0);
    PortfolioCheck noDate = received("000002");
    // Without bomPara, vencimento() has to take another date: the second check gives 1 March 2024,
    // the first 10 April.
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
    // A check just added has no last event yet.
    QVERIFY(!checks.at(0).last);
    // The Parts' cursor sees the check with its words.
    TableCursor cursor("TblChRecebido.DB");
    cursor.setDatabaseName(m_dir->path());
    QVERIFY(cursor.open());
    QCOMPARE(cursor.recordCount(), 2);
    // 2359 also stands in the check's CMC-7 line, as digits 4 to 7 of 001 2359 9.
    QCOMPARE(cursor.value("Agencia").toString(), QString("2359"));
    QVERIFY(cursor.value("ValorExtenso").toString().startsWith("Cento e Cinquenta Reais"));
}

// The field column picks the member that addRefusesBadData() overwrites in an otherwise good
// check, so each refusal has a single cause. The error column is only a part of the message.
void TestCheckPortfolio::addRefusesBadData_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    // The digits 529.982.247 call for 25 at the end, so 24 fails on the second check digit alone.
    QTest::newRow("cpf digits") << "cpf"
                                << "529.982.247-24"
                                << "não é válido";
    QTest::newRow("number size") << "numero"
                                 << "12345"
                                 << "6 dígitos";
    QTest::newRow("bank code letters") << "banco"
                                       << "0a1"
                                       << "3 dígitos";
    // One character over the limit of 100, as the next row is one over 20.
    QTest::newRow("emitente too long") << "emitente" << QString(101, 'a') << "100 caracteres";
    QTest::newRow("telefone too long") << "telefone" << QString(21, '9') << "20 caracteres";
    // A well-formed line, refused only because the check added first already has it.
    QTest::newRow("duplicate cmc7") << "cmc7"
                                    << "001235990188520465600003041662"
                                    << "já está cadastrado";
    // The good line without its last digit: 29 digits instead of 30.
    QTest::newRow("cmc7 size") << "cmc7"
                               << "00123599018852046560000304166"
                               << "30 dígitos";
    // The size is right, but the last digit is 3 where the good line has 2, so only the third
    // group fails.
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
    // A reference, so that the value assigned below lands in check itself and the same data can be
    // given to setData() later.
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
    // Only the good check added at the start is there: the refused one left no row behind.
    QCOMPARE(checks.size(), 1);
    // The same data given to a check kept without any is refused alike and leaves it without.
    const qint64 kept = keptWithoutData();
    // The empty second argument says that the check had no data when last read, which is true
    // here, so the refusal can come only from the bad value.
    QVERIFY(!portfolio->setData(kept, {}, data, &text));
    QVERIFY2(text.contains(error), qPrintable(text));
    QVERIFY(portfolio->checks(&checks, &text));
    QCOMPARE(checks.size(), 2);
    QVERIFY(checks.at(1).data.emitente.isEmpty());
}

// Two portfolios open on the same tables play two running copies of the program. setData() takes
// the data as the caller last read it and then the new data, and writes only if the stored data is
// still what was read.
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
    // The CPF was given as bare digits and is kept with its punctuation.
    QCOMPARE(checks.at(0).data.cpfCnpj, QString("529.982.247-25"));
    QCOMPARE(checks.at(0).data.cmc7, line);
    // Changed again, its own line is no duplicate; a field left empty is emptied.
    ReceivedCheckData read = checks.at(0).data;
    // Passing read as the expected data lets this change through, since nobody wrote in between.
    // The CPF and telephone are given empty to clear them.
    QVERIFY2(
        portfolio->setData(id, read, {"Ana Lima Souza", "", "", "852046", "001", line}, &error),
        qPrintable(error));
    QVERIFY(other->checks(&checks, &error));
    QCOMPARE(checks.at(0).data.emitente, QString("Ana Lima Souza"));
    QVERIFY(checks.at(0).data.telefone.isEmpty());
    // A copy that read the data before the change writes nothing over it.
    QVERIFY(!other->setData(id, read, {"Outro", "", "", "", "", ""}, &error));
    // The message has to tell the user of the other copy, not of bad data.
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
    // Removes the record the cursor stands on after opening, which is the only check in the table.
    QVERIFY(cursor.remove());
    // The expected data was read again just above and is up to date, so the refusal is due to the
    // missing check and not to a change by another copy.
    QVERIFY(!portfolio->setData(id, checks.at(0).data, {"Ana", "", "", "", "", ""}, &error));
    QCOMPARE(error, QString("O cheque foi excluído."));
    // The data went with its check, though the check was deleted through the cursor and not the
    // portfolio, and the refused setData() put no row back.
    QCOMPARE(dataRows(), 0);
}

QTEST_GUILESS_MAIN(TestCheckPortfolio)
#include "tst_checkportfolio.moc"
