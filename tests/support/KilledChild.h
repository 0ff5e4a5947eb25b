#pragma once

#include <QElapsedTimer>
#include <csignal>
#include <ctime>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kvxtest {

// Runs the work in a forked child process, killed (SIGKILL) after the delay in microseconds unless it ended
// before; a negative delay lets it end. True when the child ended by itself and the work returned true.
// The caller holds no database connection open across the fork.
inline bool runInChild(const std::function<bool()>& work, long long killAfterUs) {
    const pid_t child = fork();
    if (child == 0) {
        bool done = false;
        try {
            done = work();
        } catch (...) {
        }
        _exit(done ? 0 : 1);
    }
    if (killAfterUs >= 0) {
        const timespec delay{time_t(killAfterUs / 1000000), long(killAfterUs % 1000000) * 1000};
        nanosleep(&delay, nullptr);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the work in a child a few times to the end, then `kills` times killed at random moments over the
// length of a run and a little more. Before each run `reset` lays out the files; after it `check` looks at
// what was left: with the kill's number, or -1 after a run to the end (`ended` says whether it succeeded).
inline void killAtRandomMoments(const std::function<void()>& reset, const std::function<bool()>& work,
                                const std::function<void(int kill, bool ended)>& check, int kills) {
    constexpr int WholeRuns = 3;
    long long runNs = 0;
    for (int i = 0; i < WholeRuns; ++i) {
        reset();
        QElapsedTimer run;
        run.start();
        const bool ended = runInChild(work, -1);
        runNs += run.nsecsElapsed();
        check(-1, ended);
    }
    std::mt19937 random(20231129);
    std::uniform_int_distribution<long long> moment(0, runNs / WholeRuns / 1000 * 5 / 4);
    for (int kill = 0; kill < kills; ++kill) {
        reset();
        runInChild(work, moment(random));
        check(kill, false);
    }
}

} // namespace kvxtest
