#pragma once

#include <QString>

namespace kvxtest {

// Where a test runs that needs a desktop's window manager (openbox on an X display of its own).
enum class WindowManagerRun {
    Here,        // this process runs on that display: the test goes on
    RanInChild,  // the test ran in a child process on it; its failures are this test's: the test ends
    Unavailable, // Xvfb or openbox could not be started here: the test is skipped with the reason
};

// For the first line of such a test: where this process does not run under the window manager, starts
// Xvfb and openbox, runs the current test again, alone, in a child process of this test program on that
// display (Qt's xcb platform) and reports the child's failures as this test's.
WindowManagerRun RunUnderWindowManager(QString* unavailableReason);

} // namespace kvxtest

// The first line of a test that needs a window manager.
#define KVX_UNDER_WINDOW_MANAGER()                                                                           \
    do {                                                                                                     \
        QString whyNot;                                                                                      \
        const kvxtest::WindowManagerRun run = kvxtest::RunUnderWindowManager(&whyNot);                       \
        if (run == kvxtest::WindowManagerRun::Unavailable)                                                   \
            GTEST_SKIP() << whyNot.toStdString();                                                            \
        if (run == kvxtest::WindowManagerRun::RanInChild)                                                    \
            return;                                                                                          \
    } while (false)
