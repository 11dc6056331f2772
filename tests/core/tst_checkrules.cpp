/*
 * Checks the rules for cheques that need neither a table nor a window: reading a CMC-7 line,
 * looking up return reasons and deciding which event may follow another. The larger tests are
 * driven by rows: a slot ending in _data fills the columns and the slot of the same name runs once
 * per row. In those rows an empty error or refusal means that the input is accepted. The
 * Portuguese messages are part of what is tested, so rewording one in the core classes means
 * changing it here as well.
 */
#include "core/CheckEvent.h"
#include "core/Cmc7Line.h"
#include "core/ReturnReason.h"

#include <QtTest>

using Kind = CheckEvent::Kind;
using Side = CheckEvent::Side;
using Last = CheckEvent::Last;
// addColumn and QFETCH carry values through Qt's metatype system, which has to know Last before it
// can be a column type.
Q_DECLARE_METATYPE(Last)

class TestCheckRules : public QObject
{
    Q_OBJECT

private slots:
    void cmc7_data();
    void cmc7();
    void cmc7Fields();
    void returnReasons();
    void transitions_data();
    void transitions();
    void situacaoAndOpen();
    void keysRoundTrip();
};

// A line has 30 digits in groups of 8, 10 and 12. The check digits do not all stand in the group
// they guard: the first digit of group 3 guards group 1, the last digit of group 1 guards group 2,
// and the last digit of group 3 guards the account. The good rows show that separators may be left
// out and that spaces are ignored.
void TestCheckRules::cmc7_data()
{
    QTest::addColumn<QString>("typed");
    // Empty for a good line, else a piece of the message that names what fails.
    QTest::addColumn<QString>("error");
    QTest::newRow("itau bare") << "341091010180001235800001234566"
                               << "";
    QTest::newRow("bb with reader separators") << "<00123599<0188520465>600003041662:"
                                               << "";
    QTest::newRow("bradesco spaced") << "23704275 0190007895 300050651199"
                                     << "";
    QTest::newRow("caixa separators and spaces") << " <10405344< 0241234568>805987531992 : "
                                                 << "";
    QTest::newRow("group 1 digit wrong (bank)") << "<34209101<0180001235>800001234566:"
                                                << "1º grupo do CMC-7 (banco e agência)";
    // Differs from the first row only in the first digit of group 3, 7 instead of 8, yet the
    // message must name group 1, which that digit guards.
    QTest::newRow("group 1 guard digit wrong") << "341091010180001235700001234566"
                                               << "1º grupo do CMC-7 (banco e agência)";
    QTest::newRow("group 2 number wrong")
        << "<34109101<0180001245>800001234566:"
        << "2º grupo do CMC-7 (compensação, número do cheque e tipo)";
    // Here the last digit of group 1 is 0 instead of 1, and the message must name group 2.
    QTest::newRow("group 2 guard digit wrong")
        << "341091000180001235800001234566"
        << "2º grupo do CMC-7 (compensação, número do cheque e tipo)";
    QTest::newRow("group 3 account wrong") << "<34109101<0180001235>800001234556:"
                                           << "3º grupo do CMC-7 (conta)";
    QTest::newRow("group 3 guard digit wrong") << "341091010180001235800001234567"
                                               << "3º grupo do CMC-7 (conta)";
    // The account's 3 and 4 have changed places. Their plain sum stays the same, so only a check
    // that weights digits by position notices it.
    QTest::newRow("two digits swapped in the account") << "341091010180001235800001243566"
                                                       << "3º grupo do CMC-7 (conta)";
    QTest::newRow("too short") << "34109101018000123580000123456"
                               << "foram lidos 29";
    QTest::newRow("too long") << "3410910101800012358000012345660"
                              << "foram lidos 31";
    QTest::newRow("empty") << ""
                           << "foram lidos 0";
    // A character that is neither a digit, a separator nor a space is refused and quoted in the
    // message, not skipped; skipping this letter would report 29 digits instead.
    QTest::newRow("letter") << "3410910101800O1235800001234566"
                            << "\"O\" não é um deles";
    QTest::newRow("dash") << "34109101-0180001235-800001234566"
                          << "\"-\" não é um deles";
    // The total is still 30 digits, but the separators split them 8, 9 and 13. Counting digits
    // alone would accept the split, so each group's length matters when separators are present.
    QTest::newRow("group 2 short between separators") << "<34109101<018000123>5800001234566:"
                                                      << "O 2º grupo do CMC-7";
    // Again 30 digits in all, but without the second separator they form only two groups, of 8 and
    // 22.
    QTest::newRow("missing group") << "<34109101<0180001235800001234566:"
                                   << "3 grupos de dígitos entre os separadores; foram lidos 2";
}

void TestCheckRules::cmc7()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    const Cmc7Line line = Cmc7Line::read(typed);
    if (error.isEmpty()) {
        QVERIFY2(line.isValid(), qPrintable(line.error()));
        QCOMPARE(line.digits().size(), 30);
    } else {
        QVERIFY(!line.isValid());
        QVERIFY2(line.error().contains(error), qPrintable(line.error()));
        // A refused line gives out no digits, so a caller cannot take fields from a partly read
        // one.
        QVERIFY(line.digits().isEmpty());
    }
}

// Group 1, 00123599, is bank 001, branch 2359 and check digit 9; group 2, 0188520465, is clearing
// 018, number 852046 and type 5; group 3, 600003041662, is check digit 6, account 0000304166 and
// check digit 2. The fields are texts, so leading zeros are kept, and the check digits belong to
// none of them.
void TestCheckRules::cmc7Fields()
{
    const Cmc7Line line = Cmc7Line::read("<00123599<0188520465>600003041662:");
    QCOMPARE(line.digits(), QString("001235990188520465600003041662"));
    QCOMPARE(line.banco(), QString("001"));
    QCOMPARE(line.agencia(), QString("2359"));
    QCOMPARE(line.camara(), QString("018"));
    QCOMPARE(line.numero(), QString("852046"));
    QCOMPARE(line.tipificacao(), QString("5"));
    QCOMPARE(line.conta(), QString("0000304166"));
}

void TestCheckRules::returnReasons()
{
    const QList<ReturnReason> &all = ReturnReason::all();
    QCOMPARE(ReturnReason::textOf(11), QString("Cheque sem fundos – 1ª apresentação"));
    QCOMPARE(ReturnReason::textOf(12), QString("Cheque sem fundos – 2ª apresentação"));
    QCOMPARE(ReturnReason::textOf(13), QString("Conta encerrada"));
    QCOMPARE(ReturnReason::textOf(20),
             QString("Folha de cheque cancelada por solicitação do correntista"));
    QCOMPARE(ReturnReason::textOf(21),
             QString("Contra-ordem (ou revogação) ou oposição (ou sustação) ao pagamento"));
    for (int code : {14, 22, 25, 28, 31, 35, 44, 48, 49, 70, 72})
        QVERIFY2(!ReturnReason::textOf(code).isEmpty(), qPrintable(QString::number(code)));
    // A code that is not in the list gives an empty text instead of an error, so callers can test
    // for it.
    QVERIFY(ReturnReason::textOf(15).isEmpty());
    // Compares neighbours with a strict less-than, so the list must be ascending and a code
    // entered twice fails as well.
    for (int i = 1; i < all.size(); ++i)
        QVERIFY(all.at(i - 1).code < all.at(i).code);
    QCOMPARE(all.first().shown(), QString("11 - Cheque sem fundos – 1ª apresentação"));
}

void TestCheckRules::transitions_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<Last>("last");
    QTest::addColumn<Kind>("next");
    QTest::addColumn<QString>("refusal");
    const Side r = Side::Recebido;
    const Side e = Side::Emitido;
    // No event yet: a received cheque is then "Em carteira" and an issued one "A compensar".
    const Last none;
    QTest::newRow("deposit from the drawer") << r << none << Kind::Depositado << "";
    QTest::newRow("pass on from the drawer") << r << none << Kind::Repassado << "";
    QTest::newRow("paid in cash from the drawer") << r << none << Kind::Resgatado << "";
    QTest::newRow("clear a deposited one") << r << Last(Kind::Depositado) << Kind::Compensado << "";
    QTest::newRow("return a deposited one") << r << Last(Kind::Depositado) << Kind::Devolvido << "";
    QTest::newRow("re-present a returned one")
        << r << Last(Kind::Devolvido) << Kind::Reapresentado << "";
    QTest::newRow("returned one paid in cash")
        << r << Last(Kind::Devolvido) << Kind::Resgatado << "";
    // With the two rows before it, this gives the way back to the bank: a returned cheque is
    // re-presented first and only then deposited. Depositing it straight from Devolvido is refused
    // further down.
    QTest::newRow("deposit a re-presented one")
        << r << Last(Kind::Reapresentado) << Kind::Depositado << "";
    QTest::newRow("passed-on one comes back")
        << r << Last(Kind::Repassado) << Kind::Devolvido << "";
    QTest::newRow("deposit a cleared one") << r << Last(Kind::Compensado) << Kind::Depositado
                                           << "Um cheque \"Compensado\" não pode ser depositado.";
    QTest::newRow("deposit twice") << r << Last(Kind::Depositado) << Kind::Depositado
                                   << "Um cheque \"Depositado\" não pode ser depositado.";
    QTest::newRow("clear from the drawer")
        << r << none << Kind::Compensado << "Um cheque \"Em carteira\" não pode ser compensado.";
    QTest::newRow("return from the drawer")
        << r << none << Kind::Devolvido << "Um cheque \"Em carteira\" não pode ser devolvido.";
    QTest::newRow("deposit a returned one without re-presenting")
        << r << Last(Kind::Devolvido) << Kind::Depositado
        << "Um cheque \"Devolvido\" não pode ser depositado.";
    QTest::newRow("anything after cash") << r << Last(Kind::Resgatado) << Kind::Repassado
                                         << "Um cheque \"Resgatado\" não pode ser repassado.";
    // An event that does not belong to the side is refused by naming the side, not the situation.
    // The next row shows that this comes first: the cheque is already deposited, but the message
    // still says "recebido".
    QTest::newRow("stop a received one")
        << r << none << Kind::Sustado << "Um cheque recebido não pode ser sustado.";
    QTest::newRow("cancel a received one") << r << Last(Kind::Depositado) << Kind::Cancelado
                                           << "Um cheque recebido não pode ser cancelado.";
    QTest::newRow("issued clears") << e << none << Kind::Compensado << "";
    QTest::newRow("issued stopped") << e << none << Kind::Sustado << "";
    QTest::newRow("issued cancelled") << e << none << Kind::Cancelado << "";
    QTest::newRow("return an issued one")
        << e << none << Kind::Devolvido << "Um cheque emitido não pode ser devolvido.";
    QTest::newRow("deposit an issued one")
        << e << none << Kind::Depositado << "Um cheque emitido não pode ser depositado.";
    QTest::newRow("clear an issued one twice") << e << Last(Kind::Compensado) << Kind::Compensado
                                               << "Um cheque \"Compensado\" não pode ser "
                                                  "compensado.";
    QTest::newRow("cancel a stopped one") << e << Last(Kind::Sustado) << Kind::Cancelado
                                          << "Um cheque \"Sustado\" não pode ser cancelado.";
}

void TestCheckRules::transitions()
{
    QFETCH(Side, side);
    QFETCH(Last, last);
    QFETCH(Kind, next);
    QFETCH(QString, refusal);
    QCOMPARE(CheckEvent::refusal(side, last, next), refusal);
}

// Without an event the situation depends on the side; with one it is the event's own word. A
// received cheque is open before its first event and again once re-presented, but not while
// deposited or returned, even though a returned one can still move on.
void TestCheckRules::situacaoAndOpen()
{
    QCOMPARE(CheckEvent::situacao(Side::Recebido, std::nullopt), QString("Em carteira"));
    QCOMPARE(CheckEvent::situacao(Side::Emitido, std::nullopt), QString("A compensar"));
    QCOMPARE(CheckEvent::situacao(Side::Recebido, Kind::Devolvido), QString("Devolvido"));
    QVERIFY(CheckEvent::isOpen(Side::Recebido, std::nullopt));
    QVERIFY(CheckEvent::isOpen(Side::Recebido, Kind::Reapresentado));
    QVERIFY(!CheckEvent::isOpen(Side::Recebido, Kind::Depositado));
    QVERIFY(!CheckEvent::isOpen(Side::Recebido, Kind::Devolvido));
    QVERIFY(CheckEvent::isOpen(Side::Emitido, std::nullopt));
    QVERIFY(!CheckEvent::isOpen(Side::Emitido, Kind::Compensado));
}

void TestCheckRules::keysRoundTrip()
{
    // The kinds are listed by hand, so a new one is covered only after it is added here.
    for (Kind kind : {Kind::Depositado, Kind::Compensado, Kind::Devolvido, Kind::Reapresentado,
                      Kind::Repassado, Kind::Resgatado, Kind::Sustado, Kind::Cancelado})
        QCOMPARE(CheckEvent::fromKey(CheckEvent::key(kind)), std::optional<Kind>(kind));
    // The word shown to the user is not the key: fromKey must refuse it, not take it for the
    // event.
    QVERIFY(!CheckEvent::fromKey("Depositado"));
}

QTEST_GUILESS_MAIN(TestCheckRules)
#include "tst_checkrules.moc"
