/*
 * Works out positions as doubles. between() is the cheap answer for one gap; once rounding leaves
 * no number strictly inside, spread() lays out a whole window of records anew.
 */
#include "storage/OrderKeys.h"

std::optional<double> OrderKeys::between(double before, double after)
{
    // 1 and 2 give 1.5; for two adjacent doubles the middle rounds onto one of them and the test
    // fails.
    const double middle = before + (after - before) / 2;
    if (before < middle && middle < after)
        return middle;
    return std::nullopt;
}

double OrderKeys::beside(std::optional<double> before, std::optional<double> after)
{
    if (before)
        return *before + 1;
    if (after)
        return *after - 1;
    return 1;
}

QVector<double> OrderKeys::spread(const QVector<double> &before, bool lowBound,
                                  const QVector<double> &after, bool highBound)
{
    const int renumberedBefore = before.size() - (lowBound ? 1 : 0);
    const int renumberedAfter = after.size() - (highBound ? 1 : 0);
    const int count = renumberedBefore + 1 + renumberedAfter;
    // Both lists need at least one position. With {1, 1.5} and {4}, both bounded, count is 2 and
    // step 1: 1.5 moves to 2 and the new record gets 3.
    const double low = lowBound ? before.first() : before.first() - count - 1;
    const double high = highBound ? after.last() : after.last() + count + 1;
    const double step = (high - low) / (count + 1);
    QVector<double> places;
    double previous = low;
    for (int i = 1; i <= count; ++i) {
        const double place = low + step * i;
        if (!(previous < place))
            return {};
        places.append(place);
        previous = place;
    }
    if (!(places.last() < high))
        return {};
    return places;
}
