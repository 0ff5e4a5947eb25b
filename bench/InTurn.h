#pragma once

// Jobs timed in turn, once each per iteration, and compared by their medians: a change in the machine's
// load between separate series would otherwise count against whichever ran in the busier moment. Each round
// starts one job later, so that no job always follows the same one (and, say, the writing back of its file).

#include <QElapsedTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>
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

    // The first job is the base the others are compared with; each job's median is shown as "<name>_ms".
    InTurn(std::vector<std::string> names, std::vector<Job> jobs)
        : m_names(std::move(names)), m_jobs(std::move(jobs)), m_seconds(m_jobs.size()) {}
    InTurn(Job base, Job ours) : InTurn({"base", "ours"}, {std::move(base), std::move(ours)}) {}

    void run(benchmark::State& state, const char* error) {
        size_t round = 0;
        for (auto _ : state) {
            double both = 0;
            for (size_t k = 0; k < m_jobs.size(); ++k) {
                const size_t i = (k + round) % m_jobs.size();
                const double seconds = m_jobs[i]();
                if (seconds < 0) {
                    state.SkipWithError(error);
                    return;
                }
                m_seconds[i].push_back(seconds);
                both += seconds;
            }
            state.SetIterationTime(both);
            ++round;
        }
        for (size_t i = 0; i < m_jobs.size(); ++i)
            state.counters[m_names[i] + "_ms"] = medianMs(int(i));
    }

    double medianMs(int job) const {
        std::vector<double> v = m_seconds[job];
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2] * 1e3;
    }

    // The median of job `ours` against that of job `base`.
    void printRatio(const char* what, double limit, int ours = 1, int base = 0) const {
        if (medianMs(base) <= 0)
            return;
        const double ratio = medianMs(ours) / medianMs(base);
        std::printf("%-50s %6.2fx (target at most %.1fx) %s\n", what, ratio, limit,
                    ratio <= limit ? "ok" : "OVER");
    }

private:
    std::vector<std::string> m_names;
    std::vector<Job> m_jobs;
    std::vector<std::vector<double>> m_seconds;
};
