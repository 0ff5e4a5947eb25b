#pragma once

// Keeps each benchmark's time per iteration, so a benchmark program can print its ratios at the end.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline void printRatio(const RatioReporter& r, const char* what, const char* ours, const char* base,
                       double limit) {
    if (!r.times.count(ours) || !r.times.count(base))
        return;
    const double ratio = r.times.at(ours) / r.times.at(base);
    std::printf("%-50s %6.2fx (target at most %.1fx) %s\n", what, ratio, limit,
                ratio <= limit ? "ok" : "OVER");
}
