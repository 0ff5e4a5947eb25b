#pragma once

// Keeps the process, and every thread it starts from now on, on the processor it runs on. A benchmark that
// compares a window's work, shared between the UI thread and a worker, with the bare library on one thread
// then compares work done on one processor: it no longer depends on which processors the threads land on,
// which on a shared machine can differ in speed from run to run. The window can only lose by it: its threads
// no longer run at the same time.

#include <sched.h>

inline void runOnOneCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}
