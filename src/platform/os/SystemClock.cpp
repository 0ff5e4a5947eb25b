#include "platform/os/SystemClock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace os {

ClockResult adjustSystemClock(qint64 offsetMs, QString* error) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return ClockResult::Failed;
    }
    const qint64 ns = qint64(now.tv_nsec) + (offsetMs % 1000) * 1000000;
    timespec target{};
    target.tv_sec = now.tv_sec + time_t(offsetMs / 1000) + time_t(ns / 1000000000) - (ns < 0 ? 1 : 0);
    target.tv_nsec = long((ns % 1000000000 + 1000000000) % 1000000000);
    if (clock_settime(CLOCK_REALTIME, &target) == 0)
        return ClockResult::Set;
    const int code = errno;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return code == EPERM ? ClockResult::NotAllowed : ClockResult::Failed;
}

} // namespace os
