/*
 * Checks the conversion between typed text, field values and shown text, and that an amount means
 * the same whole number of cents wherever it is used. The typed and shown tables run under the
 * Brazilian locale set at the start. A further pair compares FieldFormat, ValorPorExtenso and
 * Money on amounts with too many decimals. The last pair switches the default locale for each row,
 * reads dates back in three typed forms and restores the Brazilian locale before it checks
 * anything.
 */
#include "core/Money.h"
#include "core/ValorPorExtenso.h"
#include "format/FieldFormat.h"

#include <QDate>
#include <QLocale>
#include <QtTest>

using Type = FieldDef::Type;
// The enum travels through QVariant in the test tables, which requires it to be a known metatype.
Q_DECLARE_METATYPE(FieldDef::Type)

class TestFieldFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, not before each row, so a test that changes the default
    // locale has to put this one back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void typedText_data();
    void typedText();
    void shownText_data();
    void shownText();
    void amountAgreesEverywhere_data();
    void amountAgreesEverywhere();
    void dateRoundTripInLocale_data();
    void dateRoundTripInLocale();
};

void TestFieldFormat::typedText_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("integer") << Type::Integer << " 42 " << true << QVariant(42);
    QTest::newRow("integer empty") << Type::Integer << "" << true << QVariant();
    QTest::newRow("integer letters") << Type::Integer << "12a" << false << QVariant();
    QTest::newRow("integer too large") << Type::Integer << "99999999999" << false << QVariant();
    QTest::newRow("amount plain") << Type::Currency << "1500" << true << QVariant(1500.0);
    QTest::newRow("amount with comma") << Type::Currency << "1500,75" << true << QVariant(1500.75);
    QTest::newRow("amount grouped") << Type::Currency << "1.500,75" << true << QVariant(1500.75);
    QTest::newRow("amount negative") << Type::Currency << "-5" << true << QVariant(-5.0);
    // Neither a decimal point nor valid grouping, as only two digits follow the point.
    QTest::newRow("amount with point") << Type::Currency << "1500.75" << false << QVariant();
    QTest::newRow("amount letters") << Type::Currency << "mil" << false << QVariant();
    QTest::newRow("amount nan") << Type::Currency << "nan" << false << QVariant();
    QTest::newRow("amount infinite") << Type::Currency << "inf" << false << QVariant();
    // A general number parser would take this as 1000; in an amount the exponent form is refused,
    // with a small or a capital E.
    QTest::newRow("amount exponent") << Type::Currency << "1e3" << false << QVariant();
    QTest::newRow("amount exponent capital") << Type::Currency << "2,5E2" << false << QVariant();
    QTest::newRow("amount three decimals up")
        << Type::Currency << "1,005" << true << QVariant(1.01);
    QTest::newRow("amount half cent up") << Type::Currency << "0,015" << true << QVariant(0.02);
    // The nearest double to 2,675 lies slightly below it, so rounding the binary value would give
    // 2,67. The result has to follow the decimal digits that were typed.
    QTest::newRow("amount binary below half")
        << Type::Currency << "2,675" << true << QVariant(2.68);
    // Rounds to a real zero, which is not the same as the invalid value of an empty field.
    QTest::newRow("amount below half cent") << Type::Currency << "0,004" << true << QVariant(0.0);
    // Halves move away from zero, so the negative amount goes to -1,01 and not up to -1,00.
    QTest::newRow("amount negative away from zero")
        << Type::Currency << "-1,005" << true << QVariant(-1.01);
    // Has to be rounded in one step: going through three decimals would make it 999999,995 and
    // then 1000000,00.
    QTest::newRow("amount many decimals")
        << Type::Currency << "999999,994999" << true << QVariant(999999.99);
    QTest::newRow("date") << Type::Date << "22/12/2026" << true << QVariant(QDate(2026, 12, 22));
    QTest::newRow("date short day and month")
        << Type::Date << "1/2/2026" << true << QVariant(QDate(2026, 2, 1));
    QTest::newRow("date two-digit year")
        << Type::Date << "22/12/26" << true << QVariant(QDate(2026, 12, 22));
    QTest::newRow("date impossible two-digit year")
        << Type::Date << "29/02/27" << false << QVariant();
    // 00 means 2000, which had a 29 February; read as 1900 the date would not exist.
    QTest::newRow("date leap day of year 00")
        << Type::Date << "29/02/00" << true << QVariant(QDate(2000, 2, 29));
    // No cut-off year sends high numbers back to the last century: 99 is 2099.
    QTest::newRow("date two-digit year 99")
        << Type::Date << "31/12/99" << true << QVariant(QDate(2099, 12, 31));
    QTest::newRow("date empty") << Type::Date << "  " << true << QVariant();
    QTest::newRow("date impossible") << Type::Date << "31/02/2026" << false << QVariant();
    QTest::newRow("date other order") << Type::Date << "2026-12-22" << false << QVariant();
    // Digits without separators are split by the format's places: 23, 12 and 26 here, or a
    // four-digit year when there are eight.
    QTest::newRow("date six digits")
        << Type::Date << "231226" << true << QVariant(QDate(2026, 12, 23));
    QTest::newRow("date eight digits")
        << Type::Date << "23122026" << true << QVariant(QDate(2026, 12, 23));
    QTest::newRow("date eight digits leap day")
        << Type::Date << "29022028" << true << QVariant(QDate(2028, 2, 29));
    QTest::newRow("date six digits impossible") << Type::Date << "310226" << false << QVariant();
    // Seven digits fit neither the six-digit nor the eight-digit form, so the text is refused and
    // not guessed at.
    QTest::newRow("date seven digits") << Type::Date << "2312202" << false << QVariant();
    QTest::newRow("date four digits") << Type::Date << "2312" << false << QVariant();
    // A separator in only one of the two places is not accepted either.
    QTest::newRow("date digits and a separator") << Type::Date << "2312/26" << false << QVariant();
    QTest::newRow("date letters") << Type::Date << "23dez2026" << false << QVariant();
    QTest::newRow("text kept as typed") << Type::String << " a b " << true << QVariant(" a b ");
}

// Converts one typed text and checks the result and the message together: accepted text must leave
// the error empty, refused text must set it. Amounts are listed as doubles in the table and turned
// into Money before the comparison.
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
        // Amounts are Money, in whole cents.
        if (type == Type::Currency && value.isValid())
            value = QVariant::fromValue(Money::fromDouble(value.toDouble()));
        QCOMPARE(result, value);
        QVERIFY(error.isEmpty());
    } else {
        // The message names what was typed, so the user sees what to correct.
        QVERIFY2(error.contains(text.trimmed()), qPrintable(error));
    }
}

// Gives a value with its two texts, one for display and one for an edit box; they differ only for
// amounts, where editing leaves out the currency sign and the grouping.
void TestFieldFormat::shownText_data()
{
    QTest::addColumn<FieldDef::Type>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited");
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
    // The kind of space after R$ is evened out first, so the test does not depend on it.
    QCOMPARE(FieldFormat::displayText(field, value).replace(' ', QChar(0xa0)), shown);
    QCOMPARE(FieldFormat::editText(field, value), edited);
}

// An amount stored with more than two decimals, typed or written by another program, is shown,
// edited, worded and totalled as the same number of cents.
void TestFieldFormat::amountAgreesEverywhere_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("words");
    // Three times the rounded cents. It tells rounding before adding from rounding after: for
    // 1,005 it is 3 × 101 = 303, while the unrounded sum 3,015 would round to 302.
    QTest::addColumn<qint64>("threeTimesCents");
    QTest::newRow("1,005") << 1.005 << "R$\u00a01,01"
                           << "1,01"
                           << "Um Real, e Um Centavo." << qint64(303);
    QTest::newRow("0,015") << 0.015 << "R$\u00a00,02"
                           << "0,02"
                           << "Dois Centavos." << qint64(6);
    QTest::newRow("0,005") << 0.005 << "R$\u00a00,01"
                           << "0,01"
                           << "Um Centavo." << qint64(3);
    QTest::newRow("2,675") << 2.675 << "R$\u00a02,68"
                           << "2,68"
                           << "Dois Reais, e Sessenta e Oito Centavos." << qint64(804);
    // This half is exact in binary, so it shows the rule itself: up to 13 cents, where rounding to
    // the even digit would give 12.
    QTest::newRow("1000,125") << 1000.125 << "R$\u00a01.000,13"
                              << "1000,13"
                              << "Um Mil Reais, e Treze Centavos." << qint64(300039);
    // Less than half a cent is zero everywhere, and its wording is just the full stop.
    QTest::newRow("0,0049") << 0.0049 << "R$\u00a00,00"
                            << "0,00"
                            << "." << qint64(0);
    QTest::newRow("999999,994") << 999999.994 << "R$\u00a0999.999,99"
                                << "999999,99"
                                << "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove "
                                   "Reais, e Noventa e Nove Centavos."
                                << qint64(299999997);
    QTest::newRow("already cents") << 15.75 << "R$\u00a015,75"
                                   << "15,75"
                                   << "Quinze Reais, e Setenta e Cinco Centavos." << qint64(4725);
}

// Passes the same unrounded double to each conversion, so they have to agree on the rounding among
// themselves.
void TestFieldFormat::amountAgreesEverywhere()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    QFETCH(QString, words);
    QFETCH(qint64, threeTimesCents);
    const FieldDef field{"Valor", Type::Currency, 0};
    QCOMPARE(FieldFormat::displayText(field, amount).replace(' ', QChar(0xa0)), shown);
    QCOMPARE(FieldFormat::editText(field, amount), edited);
    // A missing result becomes an empty string, which no row expects, so it fails the comparison.
    QCOMPARE(ValorPorExtenso(amount).value_or(QString()), words);
    // Rounds once and then multiplies whole cents, so the total is that of the shown amounts.
    QCOMPARE(Money::fromDouble(amount).cents() * 3, threeTimesCents);
    // What is shown for editing reads back as the rounded amount itself.
    QVariant typed;
    QString error;
    QVERIFY(FieldFormat::fromText(field, edited, &typed, &error));
    QCOMPARE(typed.value<Money>(), Money::fromDouble(amount));
}

// In locales whose short format has two-digit years, dates are still shown with four, and a year
// typed with two digits is one of this century, so a shown date read back stays the same date;
// digits typed without separators fill the format's places in its own order.
void TestFieldFormat::dateRoundTripInLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("twoDigitYear");
    // The date as bare digits, two for the day and two for the month even where the shown form has
    // one: 2/29/2000 is typed as 02292000.
    QTest::addColumn<QString>("digitsOnly");
    QTest::newRow("en_US") << "en_US" << QDate(2026, 12, 22) << "12/22/2026"
                           << "12/22/26"
                           << "122226";
    QTest::newRow("de_DE") << "de_DE" << QDate(2026, 3, 5) << "05.03.2026"
                           << "5.3.26"
                           << "05032026";
    // The year comes first here, so 310709 must be read as year 31, month 07, day 09 and not as
    // the 31st day of a month.
    QTest::newRow("ko_KR year first") << "ko_KR" << QDate(2031, 7, 9) << "2031. 7. 9."
                                      << "31. 7. 9."
                                      << "310709";
    // Of the years ending in 00, 2000 is a leap year and 1900 is not, so a wrong century would
    // make this date impossible.
    QTest::newRow("en_US leap day 2000") << "en_US" << QDate(2000, 2, 29) << "2/29/2000"
                                         << "2/29/00"
                                         << "02292000";
    QTest::newRow("pt_BR leap day 2000") << "pt_BR" << QDate(2000, 2, 29) << "29/02/2000"
                                         << "29/02/00"
                                         << "290200";
}

// Shows a date in the row's locale, then reads back the shown text, the form with a two-digit year
// and the bare digits; all three must give the same date.
void TestFieldFormat::dateRoundTripInLocale()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    QFETCH(QString, twoDigitYear);
    QFETCH(QString, digitsOnly);
    // The default locale is shared by the whole process, so results are only collected until it is
    // restored below. A failing QCOMPARE or QVERIFY returns at once and would otherwise leave the
    // foreign locale set for the rows that follow.
    QLocale::setDefault(QLocale(locale));
    const FieldDef field{"Emissao", Type::Date, 0};
    const QString text = FieldFormat::displayText(field, date);
    const QString edited = FieldFormat::editText(field, date);
    QVariant fromShown, fromShort;
    QString error;
    const bool shownRead = FieldFormat::fromText(field, text, &fromShown, &error);
    const bool shortRead = FieldFormat::fromText(field, twoDigitYear, &fromShort, &error);
    QVariant fromDigits;
    // Kept apart from the other error text, so the message printed for the digits belongs to that
    // conversion.
    QString digitsError;
    const bool digitsRead = FieldFormat::fromText(field, digitsOnly, &fromDigits, &digitsError);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(text, shown);
    // Dates have the same text for editing as for display, so what the user finds in the edit box
    // can be read back too.
    QCOMPARE(edited, shown);
    QVERIFY(shownRead);
    QCOMPARE(fromShown.toDate(), date);
    QVERIFY2(shortRead, qPrintable(error));
    QCOMPARE(fromShort.toDate(), date);
    QVERIFY2(digitsRead, qPrintable(digitsError));
    QCOMPARE(fromDigits.toDate(), date);
}

QTEST_GUILESS_MAIN(TestFieldFormat)
#include "tst_fieldformat.moc"
