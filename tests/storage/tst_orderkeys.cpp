/*
 * Tests the arithmetic that gives records their place in an order kept as floating-point
 * positions. A new record goes halfway between its neighbours, or one step beyond the end. When
 * two neighbours are so close that no number lies between them, spread() gives new positions to
 * the records around the gap and to the new one.
 */
#include "storage/OrderKeys.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

const double Infinity = std::numeric_limits<double>::infinity();

// The next number after x towards +infinity: two positions with no room between them.
double justAfter(double x)
{
    return std::nextafter(x, Infinity);
}

} // namespace

class TestOrderKeys : public QObject
{
    Q_OBJECT

private slots:
    void insertPosition_data();
    void insertPosition();
    void spread_data();
    void spread();
};

// An invalid QVariant means no neighbour on that side, or, in the last column, that no position
// can be found.
void TestOrderKeys::insertPosition_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QVariant>("position");
    QTest::newRow("between two") << QVariant(1.0) << QVariant(2.0) << QVariant(1.5);
    QTest::newRow("between negative and positive")
        << QVariant(-3.0) << QVariant(1.0) << QVariant(-1.0);
    QTest::newRow("no room between") << QVariant(1.0) << QVariant(justAfter(1.0)) << QVariant();
    QTest::newRow("same position") << QVariant(4.0) << QVariant(4.0) << QVariant();
    // One more than the last position, as the next row is one less than the first.
    QTest::newRow("after the last") << QVariant(7.5) << QVariant() << QVariant(8.5);
    QTest::newRow("before the first") << QVariant() << QVariant(-2.0) << QVariant(-3.0);
    QTest::newRow("first record") << QVariant() << QVariant() << QVariant(1.0);
}

void TestOrderKeys::insertPosition()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QVariant, position);
    const auto optional = [](const QVariant &v) {
        return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    };
    // between() needs both neighbours and may fail; beside() serves the ends and the empty table
    // and always has an answer.
    if (before.isValid() && after.isValid()) {
        const std::optional<double> middle =
            OrderKeys::between(before.toDouble(), after.toDouble());
        QCOMPARE(middle.has_value(), position.isValid());
        if (middle)
            QCOMPARE(*middle, position.toDouble());
    } else {
        QCOMPARE(OrderKeys::beside(optional(before), optional(after)), position.toDouble());
    }
}

// The new record goes between the two lists. With lowBound the first of before is a fixed
// neighbour that keeps its position, and with highBound so is the last of after; all others are
// renumbered.
void TestOrderKeys::spread_data()
{
    QTest::addColumn<QVector<double>>("before");
    QTest::addColumn<bool>("lowBound");
    QTest::addColumn<QVector<double>>("after");
    QTest::addColumn<bool>("highBound");
    QTest::addColumn<QVector<double>>("places");
    // 1 and 10 stay. The two records at 2 and the new one share the gap of 9 in four steps of
    // 2.25: 3.25, 5.5 and 7.75.
    QTest::newRow("bounded both sides")
        << QVector<double>{1, 2} << true << QVector<double>{justAfter(2), 10} << true
        << QVector<double>{3.25, 5.5, 7.75};
    // Nothing limits the low side. The figures fit a start 4 below the first position: from 1 to 9
    // in four steps of 2.
    QTest::newRow("window reaches the start")
        << QVector<double>{5} << false << QVector<double>{justAfter(5), 9} << true
        << QVector<double>{3, 5, 7};
    QTest::newRow("window reaches the end")
        << QVector<double>{0, 4} << true << QVector<double>{justAfter(4)} << false
        << QVector<double>{2, 4, 6};
    QTest::newRow("whole table in the window")
        << QVector<double>{0} << false << QVector<double>{justAfter(0)} << false
        << QVector<double>{-2, 0, 2};
    // Three records before, two after and the new one make six places between 0 and 5, so the step
    // is 5/7.
    QTest::newRow("wider window renumbers more")
        << QVector<double>{0, 1, 1, 1} << true << QVector<double>{justAfter(1), justAfter(1), 5}
        << true << QVector<double>{5.0 / 7, 10.0 / 7, 15.0 / 7, 20.0 / 7, 25.0 / 7, 30.0 / 7};
    // The bounds 1 and the very next number leave no place for two records, and the empty result
    // says so.
    QTest::newRow("no room even in the window")
        << QVector<double>{1, 1} << true << QVector<double>{justAfter(1)} << true
        << QVector<double>{};
}

void TestOrderKeys::spread()
{
    QFETCH(QVector<double>, before);
    QFETCH(bool, lowBound);
    QFETCH(QVector<double>, after);
    QFETCH(bool, highBound);
    QFETCH(QVector<double>, places);
    const QVector<double> spread = OrderKeys::spread(before, lowBound, after, highBound);
    // Compared first, as the loop below reads both lists by the same index.
    QCOMPARE(spread.size(), places.size());
    for (int i = 0; i < places.size(); ++i)
        QVERIFY2(
            std::abs(spread.at(i) - places.at(i)) < 1e-9,
            qPrintable(QString("%1: %2 instead of %3").arg(i).arg(spread.at(i)).arg(places.at(i))));
    // The new positions keep the order and stay inside the bounds.
    for (int i = 1; i < spread.size(); ++i)
        QVERIFY(spread.at(i - 1) < spread.at(i));
    // Strictly inside: a position equal to the bound would leave the order of the two records
    // open. The empty result is passed over, since first() needs an element.
    if (!spread.isEmpty() && lowBound)
        QVERIFY(before.first() < spread.first());
    if (!spread.isEmpty() && highBound)
        QVERIFY(spread.last() < after.last());
}

QTEST_GUILESS_MAIN(TestOrderKeys)
#include "tst_orderkeys.moc"
