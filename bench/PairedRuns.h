#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Times two ways of doing the same work in alternated runs (ours first in one pair, the other
// first in the next), so that a warming cache or a busy machine favours neither, and prints both
// medians and ours/other as a ratio beside the goal.
inline void comparePaired(const char *what, const std::function<void()> &ours,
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
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const double a = median(oursMs);
    const double b = median(otherMs);
    std::printf("%s: ours %.1f ms, other %.1f ms (medians of %d alternated pairs), "
                "ours/other %.2f (goal <= %.2f)\n",
                what, a, b, pairs, a / b, goal);
    std::fflush(stdout);
}
