/*
 * Checks how an amount is put into words, from a group of three digits up to the whole amount, and
 * how those words reach a record. The wording tests compare whole texts, so capitals, commas and
 * double spaces count. The last test runs AtualizaValorExtenso on a real table in a test data
 * directory and uses a second cursor to see what was stored.
 */
#include "TestDataDir.h"
#include "core/ValorPorExtenso.h"
#include "storage/AtualizaValorExtenso.h"
#include "storage/TableCursor.h"

#include <QtTest>

#include <limits>

namespace {
// Compared character by character, so the missing space after "permitido." is part of the expected
// text.
const QString OutOfRange =
    "O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor "
    "que 999.999,99. Se não for corrigido o número não será escrito por extenso.";
}

class TestValorPorExtenso : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other slots, so the results do not depend on the locale of
    // the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void centena_data();
    void centena();
    void words_data();
    void words();
    void atualizaEditsWithoutPosting_data();
    void atualizaEditsWithoutPosting();
};

// The group comes as three digits with leading zeros. Zero gives no words, and exactly 100 is
// "cem" in lower case, while 110 starts with "Cento e".
void TestValorPorExtenso::centena_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("words");
    QTest::newRow("000") << "000"
                         << "";
    QTest::newRow("010") << "010"
                         << "Dez";
    QTest::newRow("019") << "019"
                         << "Dezenove";
    QTest::newRow("020") << "020"
                         << "Vinte";
    QTest::newRow("100") << "100"
                         << "cem";
    QTest::newRow("110") << "110"
                         << "Cento e Dez";
    QTest::newRow("999") << "999"
                         << "Novecentos e Noventa e Nove";
}

void TestValorPorExtenso::centena()
{
    QFETCH(QString, group);
    QFETCH(QString, words);
    QCOMPARE(CentenaPorExtenso(group), words);
}

void TestValorPorExtenso::words_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("message");

    // Rows that differ little pin the joining words: 1500.00 has ",  e " after Mil, with two
    // spaces, but 1500.50 has only a comma. Zero gives an empty text, whereas 0.004 is not zero
    // but rounds to no cents and leaves just the full stop. Halves round up: 0.005 is one cent and
    // 0.995 is one real.
    const QList<QPair<double, QString>> worked = {
        {0.01, "Um Centavo."},
        {0.50, "Cinquenta Centavos."},
        {1.00, "Um Real."},
        {1.01, "Um Real, e Um Centavo."},
        {2.00, "Dois Reais."},
        {15.75, "Quinze Reais, e Setenta e Cinco Centavos."},
        {100.00, "cem Reais."},
        {101.00, "Cento e Um Reais."},
        {110.00, "Cento e Dez Reais."},
        {111.00, "Cento e Onze Reais."},
        {1000.00, "Um Mil Reais."},
        {1000.01, "Um Mil Reais, e Um Centavo."},
        {1001.00, "Um Mil,  e Um Reais."},
        {1005.50, "Um Mil,  e Cinco Reais, e Cinquenta Centavos."},
        {1100.00, "Um Mil,  e cem Reais."},
        {1500.00, "Um Mil,  e Quinhentos Reais."},
        {1500.50, "Um Mil, Quinhentos Reais, e Cinquenta Centavos."},
        {12345.67, "Doze Mil, Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos."},
        {100000.00, "cem Mil Reais."},
        {101000.00, "Cento e Um Mil Reais."},
        {999999.99, "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais, e "
                    "Noventa e Nove Centavos."},
        {0, ""},
        {0.004, "."},
        {0.005, "Um Centavo."},
        {1.005, "Um Real, e Um Centavo."},
        {2.675, "Dois Reais, e Sessenta e Oito Centavos."},
        {0.995, "Um Real."},
        // Stored unrounded by another program: worded as shown, in range once rounded.
        {999999.994, "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais, e "
                     "Noventa e Nove Centavos."},
        {-0.004, "."},
        // Just under their whole cents as doubles (0,29 × 100 is 28,999…): rounded, not cut.
        {0.29, "Vinte e Nove Centavos."},
        {1.15, "Um Real, e Quinze Centavos."},
        {4.35, "Quatro Reais, e Trinta e Cinco Centavos."},
        {1234.57, "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Sete Centavos."},
    };
    // Three decimals keep the row names apart; with two, 0.004 would be named like 0.
    for (const auto &[amount, words] : worked)
        QTest::addRow("%s", qPrintable(QString::number(amount, 'f', 3)))
            << amount << words << false;

    // Rounding comes before the range check: this amount becomes 1000000.00 and is refused, while
    // 999999.994 above is still worded. In the same way -0.004 passes and -0.01 does not.
    QTest::newRow("999999.995") << 999999.995 << "" << true;
    QTest::newRow("1000000") << 1000000.0 << "" << true;
    QTest::newRow("negative") << -0.01 << "" << true;
    // NaN compares false with both limits, so a check that only looks for amounts below or above
    // them would let it through.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "" << true;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "" << true;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "" << true;
}

void TestValorPorExtenso::words()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QFETCH(bool, message);
    const std::optional<QString> result = ValorPorExtenso(amount);
    QCOMPARE(result.value_or(QString()), words);
    // An empty text alone is ambiguous: zero returns one, while an amount out of range returns no
    // value at all. This line tells them apart.
    QCOMPARE(!result, message);
    QCOMPARE(ValorForaDoIntervalo(), OutOfRange);
    QVERIFY(words.size() <= 200);
}

void TestValorPorExtenso::atualizaEditsWithoutPosting_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("words");
    QTest::newRow("issued 1500") << "TblChEmitido.db" << QVariant(1500.0)
                                 << "Um Mil,  e Quinhentos Reais.";
    QTest::newRow("received 0,01") << "TblChRecebido.DB" << QVariant(0.01) << "Um Centavo.";
    QTest::newRow("empty amount") << "TblChEmitido.db" << QVariant() << "";
    QTest::newRow("out of range") << "TblChRecebido.DB" << QVariant(-5.0) << "";
}

// The function changes only the cursor's own record: it goes from Browse to Edit with the new
// words, and posting is left to the caller. For an empty or refused amount the old words are
// cleared, not kept.
void TestValorPorExtenso::atualizaEditsWithoutPosting()
{
    QFETCH(QString, table);
    QFETCH(QVariant, valor);
    QFETCH(QString, words);
    TestDataDir dir;
    TableCursor cursor(table);
    QSignalSpy errors(&cursor, &TableCursor::errorOccurred);
    QSignalSpy messages(&cursor, &TableCursor::messageOccurred);
    QVERIFY(cursor.open());
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue("Valor", valor));
    // Old words are stored first, so that both clearing them and leaving the stored record alone
    // can be seen.
    QVERIFY(cursor.setValue("ValorExtenso", "palavras antigas"));
    QVERIFY(cursor.post());
    QCOMPARE(cursor.state(), TableCursor::Browse);

    AtualizaValorExtenso(&cursor);
    QCOMPARE(cursor.state(), TableCursor::Edit);
    QCOMPARE(cursor.value("ValorExtenso").toString(), words);

    // A second cursor reads what is stored, where the old words must still stand.
    TableCursor reader(table);
    QVERIFY(reader.open());
    QCOMPARE(reader.value("ValorExtenso").toString(), QString("palavras antigas"));
    QCOMPARE(errors.size(), 0);
    // Only the -5.0 row expects a message. An empty QVariant converts to 0, so the empty amount
    // counts as not negative and must pass silently.
    QCOMPARE(messages.size(), valor.toDouble() < 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestValorPorExtenso)
#include "tst_valorporextenso.moc"
