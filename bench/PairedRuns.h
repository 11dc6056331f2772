#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The middle of the times, or the mean of the two middle ones.
inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct PairedMedians
{
    double ours = 0;
    double other = 0;
};

// Times two ways of doing the same work in alternated runs (ours first in one pair, the other
// first in the next), so that a warming cache or a busy machine favours neither, and prints both
// medians and ours/other as a ratio beside the goal.
inline PairedMedians comparePaired(const char *what, const std::function<void()> &ours,
                                   const std::function<void()> &other, int pairs, double goal)
{
    std::vector<double> oursMs;
    std::vector<double> otherMs;
    const auto time = [](const std::function<void()> &work, std::vector<double> *into) {
        QElapsedTimer timer;
        timer.start();
        work();
        into->push_back(timer.nsecsElapsed() / 1e6);
    };
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            time(ours, &oursMs);
            time(other, &otherMs);
        } else {
            time(other, &otherMs);
            time(ours, &oursMs);
        }
    }
    const double a = medianOf(oursMs);
    const double b = medianOf(otherMs);
    std::printf("%s: ours %.1f ms, other %.1f ms (medians of %d alternated pairs), "
                "ours/other %.2f (goal <= %.2f)\n",
                what, a, b, pairs, a / b, goal);
    std::fflush(stdout);
    return {a, b};
}
