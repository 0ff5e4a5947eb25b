#pragma once

#include <QString>

namespace os {

enum class ClockResult {
    Set,        // the clock now runs by the new time
    NotAllowed, // the program lacks the right to set the system clock
    Failed,
};

// Moves the system clock by offsetMs milliseconds. Needs the right to set the system time (CAP_SYS_TIME);
// the program never asks for more rights than it has.
ClockResult adjustSystemClock(qint64 offsetMs, QString* error = nullptr);

} // namespace os
