#pragma once

// Two jobs timed in turn, once each per iteration, and compared by their medians: a change in the machine's
// load between two separate series would otherwise count against whichever ran in the busier moment.

#include <QElapsedTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

class InTurn {
public:
    // Each job does its work once and gives the seconds it took, or a negative number when it failed (the
    // benchmark then stops with `error`).
    using Job = std::function<double()>;

    // A job timed as a whole; `work` gives false when it failed.
    static Job timed(std::function<bool()> work) {
        return [work = std::move(work)] {
            QElapsedTimer clock;
            clock.start();
            return work() ? double(clock.nsecsElapsed()) / 1e9 : -1.0;
        };
    }

    InTurn(Job base, Job ours) : m_jobs{std::move(base), std::move(ours)} {}

    void run(benchmark::State& state, const char* error) {
        for (auto _ : state) {
            double both = 0;
            for (int i = 0; i < 2; ++i) {
                const double seconds = m_jobs[i]();
                if (seconds < 0) {
                    state.SkipWithError(error);
                    return;
                }
                m_seconds[i].push_back(seconds);
                both += seconds;
            }
            state.SetIterationTime(both);
        }
        state.counters["base_ms"] = medianMs(0);
        state.counters["ours_ms"] = medianMs(1);
    }

    double medianMs(int job) const {
        std::vector<double> v = m_seconds[job];
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2] * 1e3;
    }

    void printRatio(const char* what, double limit) const {
        if (medianMs(0) <= 0)
            return;
        const double ratio = medianMs(1) / medianMs(0);
        std::printf("%-50s %6.2fx (target at most %.1fx) %s\n", what, ratio, limit,
                    ratio <= limit ? "ok" : "OVER");
    }

private:
    Job m_jobs[2];
    std::vector<double> m_seconds[2];
};
