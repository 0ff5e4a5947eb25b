#include "shell/LoginThrottle.h"

#include <algorithm>
#include <atomic>

namespace LoginThrottle {

namespace {

std::atomic<int> failuresInARow{0};
std::atomic<double> timeScale{1.0};

constexpr int FreeAttempts = 2;
constexpr int FirstDelayMs = 1000;
constexpr int LongestDelayMs = 30000;

} // namespace

int DelayAfter(int failures) {
    if (failures <= FreeAttempts)
        return 0;
    const int doublings = std::min(failures - FreeAttempts - 1, 15);
    return std::min(FirstDelayMs << doublings, LongestDelayMs);
}

int CurrentDelay() {
    return int(DelayAfter(failuresInARow.load()) * timeScale.load());
}

void RecordFailure() {
    ++failuresInARow;
}

void RecordSuccess() {
    failuresInARow = 0;
}

void SetTimeScale(double scale) {
    timeScale = scale;
}

} // namespace LoginThrottle
