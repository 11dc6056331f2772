#include "TableContents.h"
#include "TestDataDir.h"
#include "format/CsvWriter.h"
#include "storage/TableCursor.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads CSV as a spreadsheet does: ";" between cells, quoted cells with doubled quotes and line
// breaks inside them, records ended by CR LF.
QList<QStringList> parse(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.isEmpty()) {
            quoted = true;
        } else if (c == ';') {
            row << cell;
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void texts_data();
    void texts();
    void values_data();
    void values();
    void wholeTable();
    void stoppedWritingLeavesNoFile();
};

void TestCsvWriter::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << "Banco Um"
                           << "Banco Um";
    QTest::newRow("accents") << "Caixa Econômica São João"
                             << "Caixa Econômica São João";
    QTest::newRow("separator") << "Rua A; nº 5"
                               << "\"Rua A; nº 5\"";
    QTest::newRow("quotes") << "o \"Zé\""
                            << "\"o \"\"Zé\"\"\"";
    QTest::newRow("line break") << "linha 1\nlinha 2"
                                << "\"linha 1\nlinha 2\"";
    QTest::newRow("windows line break") << "a\r\nb"
                                        << "\"a\r\nb\"";
    QTest::newRow("only a quote") << "\""
                                  << "\"\"\"\"";
    QTest::newRow("comma stays") << "1,5 e 2"
                                 << "1,5 e 2";
    QTest::newRow("spaces kept") << "  dois  "
                                 << "  dois  ";
}

void TestCsvWriter::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    const QList<FieldDef> fields = {{"Nome", FieldDef::Type::String, 100},
                                    {"Obs", FieldDef::Type::Memo, 240},
                                    {"Vazio", FieldDef::Type::String, 10}};
    QCOMPARE(CsvWriter::cell(fields.at(0), text), written);

    QTemporaryDir dir;
    const QString file = dir.filePath("t.csv");
    QString error;
    QVERIFY(CsvWriter::write(
        file, fields, 2,
        [&](int row, int field) {
            return field == 2 ? QVariant() : QVariant(row == 0 ? text : QString("depois"));
        },
        {}, &error));
    const QByteArray bytes = readAll(file);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parse(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), QStringList({"Nome", "Obs", "Vazio"}));
    QCOMPARE(rows.at(1), QStringList({text, text, ""}));
    QCOMPARE(rows.at(2), QStringList({"depois", "depois", ""}));
}

void TestCsvWriter::values_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");

    using T = FieldDef::Type;
    QTest::newRow("integer") << T::Integer << QVariant(-42) << "-42";
    QTest::newRow("amount") << T::Currency << QVariant(1234567.5) << "1234567,50";
    QTest::newRow("cents") << T::Currency << QVariant(0.01) << "0,01";
    // Rounded to cents as the windows and listings show it, half away from zero.
    QTest::newRow("half a cent") << T::Currency << QVariant(1.005) << "1,01";
    QTest::newRow("negative amount") << T::Currency << QVariant(-3.2) << "-3,20";
    // Just under their whole cents as doubles (0,29 × 100 is 28,999…): rounded, not cut.
    QTest::newRow("0,29") << T::Currency << QVariant(0.29) << "0,29";
    QTest::newRow("1,15") << T::Currency << QVariant(1.15) << "1,15";
    QTest::newRow("4,35") << T::Currency << QVariant(4.35) << "4,35";
    QTest::newRow("1 234,57") << T::Currency << QVariant(1234.57) << "1234,57";
    QTest::newRow("date") << T::Date << QVariant(QDate(2026, 1, 5)) << "05/01/2026";
    QTest::newRow("empty amount") << T::Currency << QVariant() << "";
    QTest::newRow("empty date") << T::Date << QVariant() << "";
    QTest::newRow("empty integer") << T::Integer << QVariant() << "";
}

void TestCsvWriter::values()
{
    QFETCH(FieldDef::Type, type);
    QFETCH(QVariant, value);
    QFETCH(QString, written);
    QCOMPARE(CsvWriter::cell({"Campo", type, 0}, value), written);
}

void TestCsvWriter::wholeTable()
{
    TestDataDir data;
    TableContents::fill("TblChEmitido.DB", {{{"Codigo", 7},
                                             {"Banco", "Itaú; Centro"},
                                             {"Emissao", QDate(2026, 12, 22)},
                                             {"Valor", 1500.0},
                                             {"ValorExtenso", "Um Mil,  e Quinhentos Reais."}},
                                            {{"Nominal", "só isto"}}});
    TableCursor cursor("TblChEmitido.DB");
    QVERIFY(cursor.open());
    QList<FieldDef> fields = cursor.definition()->fields();
    QTemporaryDir dir;
    const QString file = dir.filePath("cheques.csv");
    QList<int> reported;
    QString error;
    QVERIFY2(CsvWriter::write(
                 file, fields, cursor.recordCount(),
                 [&](int row, int field) { return cursor.valueAt(row, field); },
                 [&](int rows) {
                     reported << rows;
                     return true;
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(reported.last(), 2);
    const QList<QStringList> rows = parse(QString::fromUtf8(readAll(file).mid(3)));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0),
             QStringList({"Codigo", "Banco", "Agencia", "Conta", "Emissao", "Valor", "ValorExtenso",
                          "Nominal", "BomPara", "Dia", "Mes", "Ano", "Cidade"}));
    QCOMPARE(rows.at(1), QStringList({"7", "Itaú; Centro", "", "", "22/12/2026", "1500,00",
                                      "Um Mil,  e Quinhentos Reais.", "", "", "", "", "", ""}));
    QCOMPARE(rows.at(2), QStringList({"", "", "", "", "", "", "", "só isto", "", "", "", "", ""}));
}

void TestCsvWriter::stoppedWritingLeavesNoFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("parado.csv");
    QString error;
    QVERIFY(!CsvWriter::write(
        file, {{"N", FieldDef::Type::Integer, 0}}, 5000, [](int row, int) { return row; },
        [](int rows) { return rows < 2000; }, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
