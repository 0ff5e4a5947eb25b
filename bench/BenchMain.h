#pragma once

// The main of a benchmark program: runs the benchmarks on the offscreen platform, then prints the ratios.

#include "RatioReporter.h"
#include "core/MyAnonymousProcedure.h"

#include <QApplication>
#include <QFont>

#include <functional>
#include <type_traits>

inline int runBenchmarks(int argc, char** argv,
                         const std::function<void(const RatioReporter&)>& printRatios) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark program on the program's windows: the offscreen platform and the program's font,
// the data made by prepare() before the first benchmark, the ratios at the end, the workers waited for.
template <class Reporter = RatioReporter>
int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                        const std::function<void(const std::type_identity_t<Reporter>&)>& printRatios) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    benchmark::Initialize(&argc, argv);
    prepare();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    WaitForWorkers();
    benchmark::Shutdown();
    return 0;
}

// Lets the workers a window started finish and hands their steps on, twice: a step may start another worker.
inline void settle() {
    for (int i = 0; i < 2; ++i) {
        WaitForWorkers();
        QApplication::processEvents();
    }
}
