/*
 * Saves and loads the company's data as Empresa.json in a fresh folder for each test, and checks
 * the digits of CPF and CNPJ numbers. The storage tests follow a save from the written bytes to
 * the loaded value, then spoil either the file or the saving. A damaged file must be renamed and
 * reported, and a failed save must leave the former file whole. The number tests need no file:
 * each row gives a text, the kind it must be recognised as and its punctuated form.
 */
#include "TestDataDir.h"
#include "core/CnpjCpf.h"
#include "storage/Company.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

// Lets the enum travel in the QVariants of a test's data table. The macro has to stand outside any
// class or namespace.
Q_DECLARE_METATYPE(CnpjCpf::Kind)

class TestCompany : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void fileIsReadableJson();
    void missingOrBrokenFile_data();
    void missingOrBrokenFile();
    void failedSaveIsReported();
    void fullDiskKeepsOldFile();
    void privateToUser();
    void checkDigits_data();
    void checkDigits();
};

void TestCompany::roundTrip()
{
    TestDataDir dir;
    // Quotes, a semicolon, a line break and accented letters would each be lost or cut by careless
    // escaping or encoding.
    const Company company{"Padaria São João Ltda.", "(41) 3333-4444", "11.222.333/0001-81",
                          "Rua \"Quinze\"; nº 7\nfundos", "Curitiba"};
    QString error;
    QVERIFY2(company.save(dir.path(), &error), qPrintable(error));
    QCOMPARE(Company::load(dir.path(), &error), company);
    // Saving again replaces the whole file, including fields now empty.
    const Company other{"Outra", "", "", "", ""};
    QVERIFY(other.save(dir.path(), &error));
    QCOMPARE(Company::load(dir.path()), other);
}

void TestCompany::fileIsReadableJson()
{
    TestDataDir dir;
    QString error;
    QVERIFY((Company{"Açougue Bom", "1234", "", "", ""}.save(dir.path(), &error)));
    QFile file(dir.path() + "/Empresa.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Written as UTF-8, one key per line, so a person can read and mend it.
    QVERIFY(text.contains("\"Nome\": \"Açougue Bom\""));
    QVERIFY(text.contains("\n"));
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    QCOMPARE(object.value("Telefone").toString(), QString("1234"));
    // All five keys are written, even for the three fields left empty here.
    QCOMPARE(object.keys().size(), 5);
}

void TestCompany::missingOrBrokenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reported");

    // A null array means that no file is made at all. This is the normal first start, so it is not
    // reported.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("Nome=Padaria") << true;
    QTest::newRow("a list") << QByteArray("[\"Padaria\"]") << true;
    QTest::newRow("cut short") << QByteArray("{\"Nome\": \"Pada") << true;
    // One field of the wrong type condemns the whole file: the good Nome is not taken either, as
    // load() must give an empty Company.
    QTest::newRow("a number where a text goes")
        << QByteArray("{\"Nome\": \"P\", \"Telefone\": 41}") << true;
    QTest::newRow("a list where a text goes") << QByteArray("{\"Cidade\": [\"Curitiba\"]}") << true;
}

void TestCompany::missingOrBrokenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reported);
    TestDataDir dir;
    // Tests for null, not for empty: an empty but non-null array would still make a file, of no
    // bytes.
    if (!content.isNull()) {
        QFile file(Company::fileName(dir.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    QCOMPARE(Company::load(dir.path(), &error), Company());
    QCOMPARE(!error.isEmpty(), reported);
    if (!reported)
        return;
    QVERIFY(error.contains("Empresa.json"));
    // Set aside, so that the next save does not overwrite what may be rescued; a second damaged
    // file gets a name of its own.
    QVERIFY2(error.contains("Empresa.json.danificado"), qPrintable(error));
    // The damaged file was renamed, not copied, so the usual name is free for the save below.
    QVERIFY(!QFile::exists(Company::fileName(dir.path())));
    QFile aside(Company::fileName(dir.path()) + ".danificado");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content);
    QVERIFY((Company{"Nova", "", "", "", ""}.save(dir.path(), &error)));
    {
        QFile again(Company::fileName(dir.path()));
        QVERIFY(again.open(QIODevice::WriteOnly));
        again.write(content);
    }
    // The message of the first damage also contains the start of the new name, so it is cleared
    // before the second load.
    error.clear();
    QCOMPARE(Company::load(dir.path(), &error), Company());
    QVERIFY2(error.contains("Empresa.json.danificado2"), qPrintable(error));
}

void TestCompany::failedSaveIsReported()
{
    TestDataDir dir;
    QString error;
    // The folder does not exist, and save() must fail rather than make it.
    QVERIFY(!(Company{"Nova", "", "", "", ""}.save(dir.path() + "/nowhere", &error)));
    QVERIFY(error.contains("nowhere"));
    QVERIFY(error.contains("Empresa.json"));
}

// A disk that takes no more than part of the file: the save says so and the old file stays
// whole, with no temporary file left beside it.
void TestCompany::fullDiskKeepsOldFile()
{
#ifndef Q_OS_UNIX
    QSKIP("the full disk is made with a file size limit");
#else
    TestDataDir dir;
    QString error;
    const Company old{"Padaria", "1234", "", "", ""};
    QVERIFY(old.save(dir.path(), &error));
    // The letter takes two bytes in UTF-8, so the name alone needs 40000 bytes, well over the
    // limit of 8192 set below.
    const Company big{QString(20000, QChar(0x00E7)), "", "", "", ""};
    // By default the signal for passing the size limit ends the process. Ignored, it lets the
    // write fail with an error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    // Only the soft limit is lowered. The hard one stays, so that the process may raise its limit
    // again afterwards.
    small.rlim_cur = 8192;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = big.save(dir.path(), &error);
    // Put back before any check of the result, because a failing check returns at once and the
    // limit would hold for the rest of the run, including a log written to a file.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QVERIFY(!saved);
    QVERIFY2(error.contains("não foram gravados") && error.contains("Empresa.json"),
             qPrintable(error));
    QCOMPARE(Company::load(dir.path(), &error), old);
    // The pattern and the Hidden flag also catch a temporary file named after the real one.
    QCOMPARE(QDir(dir.path()).entryList({"Empresa*"}, QDir::Files | QDir::Hidden),
             QStringList{"Empresa.json"});
#endif
}

void TestCompany::privateToUser()
{
    TestDataDir dir;
    QString error;
    QVERIFY((Company{"Padaria", "", "", "", ""}.save(dir.path(), &error)));
    // The mask 0x0077 covers the read, write and execute bits of the group and of all others. None
    // of them may be set.
    QCOMPARE(QFile::permissions(Company::fileName(dir.path())) & QFile::Permissions(0x0077),
             QFile::Permissions());
}

// Where the kind is Empty or Invalid, the formatted text has to equal the input, so nothing the
// user typed is changed.
void TestCompany::checkDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CnpjCpf::Kind>("kind");
    QTest::addColumn<QString>("formatted");

    using K = CnpjCpf::Kind;
    QTest::newRow("empty") << "" << K::Empty << "";
    QTest::newRow("spaces only") << "   " << K::Empty << "   ";
    QTest::newRow("cpf bare") << "52998224725" << K::Cpf << "529.982.247-25";
    QTest::newRow("cpf formatted") << "111.444.777-35" << K::Cpf << "111.444.777-35";
    QTest::newRow("cpf first digit wrong") << "529.982.247-35" << K::Invalid << "529.982.247-35";
    QTest::newRow("cpf second digit wrong") << "52998224726" << K::Invalid << "52998224726";
    // The first weighted sum is 210, which leaves 1 when divided by 11. As 11 - 1 = 10 is no
    // single digit, the check digit is 0.
    QTest::newRow("cpf check digit 0") << "123.456.789-09" << K::Cpf << "123.456.789-09";
    // The check digits do work out here (54 and 65 both leave 10, giving 1 and 1), so this number
    // needs a rule of its own.
    QTest::newRow("cpf one digit repeated") << "111.111.111-11" << K::Invalid << "111.111.111-11";
    QTest::newRow("cpf too short") << "5299822472" << K::Invalid << "5299822472";
    QTest::newRow("cnpj bare") << "11222333000181" << K::Cnpj << "11.222.333/0001-81";
    QTest::newRow("cnpj formatted") << "11.444.777/0001-61" << K::Cnpj << "11.444.777/0001-61";
    QTest::newRow("cnpj digits swapped")
        << "11.444.777/0001-16" << K::Invalid << "11.444.777/0001-16";
    // Zeros also satisfy the sums and have to be refused separately.
    QTest::newRow("cnpj zeros") << "00.000.000/0000-00" << K::Invalid << "00.000.000/0000-00";
    // A letter counts as its character code less 48, so A is 17. The sums 459 and 424 leave 8 and
    // 6, giving the digits 3 and 5.
    QTest::newRow("cnpj with letters") << "12.ABC.345/01DE-35" << K::Cnpj << "12.ABC.345/01DE-35";
    QTest::newRow("cnpj with small letters") << "12abc34501de35" << K::Cnpj << "12.ABC.345/01DE-35";
    // Letters may stand in the first twelve places, but the two check digits must be numeric.
    QTest::newRow("cnpj letter in check digits")
        << "12ABC34501DE3A" << K::Invalid << "12ABC34501DE3A";
    // D in place of C adds 1 × 9 to the first sum: 468 leaves 6, which calls for 5 and not 3.
    QTest::newRow("cnpj letter wrong")
        << "12.ABD.345/01DE-35" << K::Invalid << "12.ABD.345/01DE-35";
    QTest::newRow("other characters") << "529*982*247-25" << K::Invalid << "529*982*247-25";
}

void TestCompany::checkDigits()
{
    QFETCH(QString, text);
    QFETCH(CnpjCpf::Kind, kind);
    QFETCH(QString, formatted);
    QCOMPARE(CnpjCpf::check(text), kind);
    QCOMPARE(CnpjCpf::formatted(text), formatted);
}

QTEST_GUILESS_MAIN(TestCompany)
#include "tst_company.moc"
