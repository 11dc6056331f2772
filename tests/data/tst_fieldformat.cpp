/*
 * Checks how FieldFormat turns typed text into field values, and values into shown and editable
 * text. Each _data slot fills a table, and Qt Test runs the slot of the same name once per row,
 * where QFETCH picks the columns by name and type. The default locale is set before the first row,
 * because the expected texts use Brazilian decimal commas, grouping points and day-first dates.
 */
#include "FieldFormat.h"

#include <QDate>
#include <QLocale>
#include <QtTest>

using Type = FieldDef::Type;
// Lets the enum be kept in a QVariant, which the test columns and QFETCH need; it has to stand at
// global scope, before the first use there.
Q_DECLARE_METATYPE(FieldDef::Type)

class TestFieldFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void typedText_data();
    void typedText();
    void shownText_data();
    void shownText();
};

void TestFieldFormat::typedText_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("integer") << Type::Integer << " 42 " << true << QVariant(42);
    // Empty text is accepted and gives an invalid QVariant, so "no value" stays distinct from 0.
    QTest::newRow("integer empty") << Type::Integer << "" << true << QVariant();
    QTest::newRow("integer letters") << Type::Integer << "12a" << false << QVariant();
    // Above 2147483647, the largest 32-bit int, so it is refused and not wrapped or cut.
    QTest::newRow("integer too large") << Type::Integer << "99999999999" << false << QVariant();
    QTest::newRow("amount plain") << Type::Currency << "1500" << true << QVariant(1500.0);
    QTest::newRow("amount with comma") << Type::Currency << "1500,75" << true << QVariant(1500.75);
    QTest::newRow("amount grouped") << Type::Currency << "1.500,75" << true << QVariant(1500.75);
    QTest::newRow("amount negative") << Type::Currency << "-5" << true << QVariant(-5.0);
    // The point groups thousands here, so it may neither be read as a decimal sign nor be dropped
    // to make 150075.
    QTest::newRow("amount with point") << Type::Currency << "1500.75" << false << QVariant();
    QTest::newRow("amount letters") << Type::Currency << "mil" << false << QVariant();
    QTest::newRow("amount nan") << Type::Currency << "nan" << false << QVariant();
    QTest::newRow("amount infinite") << Type::Currency << "inf" << false << QVariant();
    QTest::newRow("date") << Type::Date << "22/12/2026" << true << QVariant(QDate(2026, 12, 22));
    QTest::newRow("date short day and month")
        << Type::Date << "1/2/2026" << true << QVariant(QDate(2026, 2, 1));
    QTest::newRow("date two-digit year")
        << Type::Date << "22/12/26" << true << QVariant(QDate(2026, 12, 22));
    // 27 stands for 2027, which is no leap year, so 29 February has to fail once the century is
    // added.
    QTest::newRow("date impossible two-digit year")
        << Type::Date << "29/02/27" << false << QVariant();
    QTest::newRow("date empty") << Type::Date << "  " << true << QVariant();
    QTest::newRow("date impossible") << Type::Date << "31/02/2026" << false << QVariant();
    QTest::newRow("date other order") << Type::Date << "2026-12-22" << false << QVariant();
    QTest::newRow("text kept as typed") << Type::String << " a b " << true << QVariant(" a b ");
}

void TestFieldFormat::typedText()
{
    QFETCH(FieldDef::Type, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QVariant, value);
    const FieldDef field{"Campo", type, 20};
    QVariant result;
    QString error;
    QCOMPARE(FieldFormat::fromText(field, text, &result, &error), accepted);
    if (accepted) {
        QCOMPARE(result, value);
        QVERIFY(error.isEmpty());
    } else {
        // The message names what was typed, so the user sees what to correct.
        QVERIFY2(error.contains(text.trimmed()), qPrintable(error));
    }
}

void TestFieldFormat::shownText_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited");
    // The shown text groups thousands and carries the currency sign; the text for editing drops
    // both.
    QTest::newRow("amount") << Type::Currency << QVariant(1500.5) << "R$\u00a01.500,50"
                            << "1500,50";
    QTest::newRow("date") << Type::Date << QVariant(QDate(2027, 1, 5)) << "05/01/2027"
                          << "05/01/2027";
    QTest::newRow("integer") << Type::Integer << QVariant(7) << "7"
                             << "7";
    QTest::newRow("empty amount") << Type::Currency << QVariant() << ""
                                  << "";
}

void TestFieldFormat::shownText()
{
    QFETCH(FieldDef::Type, type);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    const FieldDef field{"Campo", type, 0};
    // Turns plain spaces into no-break ones, so either kind after R$ matches the expected text.
    QCOMPARE(FieldFormat::displayText(field, value).replace(' ', QChar(0xa0)), shown);
    QCOMPARE(FieldFormat::editText(field, value), edited);
}

QTEST_GUILESS_MAIN(TestFieldFormat)
#include "tst_fieldformat.moc"
