#pragma once

// Slows down guessing: after repeated wrong logins in a run, each further attempt waits before it is
// checked, twice as long after each failure, up to half a minute. Nobody is ever locked out; a success
// starts the count again. Safe from any thread.
namespace LoginThrottle {

// The wait in milliseconds before an attempt after `failures` wrong ones in a row: none for the first two
// (typing errors), then 1 s, 2 s, 4 s, … up to 30 s.
int DelayAfter(int failures);

// The wait before the next attempt now.
int CurrentDelay();
void RecordFailure();
void RecordSuccess();

// Scales every wait (1.0 normally; tests make it short).
void SetTimeScale(double scale);

} // namespace LoginThrottle
