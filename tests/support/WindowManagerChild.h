#pragma once

#include <QString>

namespace kvxtest {

// Where a test runs that needs a desktop's window manager (openbox on an X display of its own).
enum class WindowManagerRun {
    Here,        // this process runs on that display: the test goes on
    RanInChild,  // the test ran in a child process on it; its failures are this test's: the test ends
    Unavailable, // Xvfb or openbox could not be started here: the test is skipped with the reason
};

// What the desktop has besides its window manager.
enum class DesktopBuses {
    None,          // no session bus of its own: the test keeps the one it was started with
    Accessibility, // a session bus of its own with the AT-SPI bus, the program's bridge to it on
                   // (support/AccessibilityBus.h), for an assistive client to read the windows
};

// For the first line of such a test: where this process does not run under the window manager, starts
// Xvfb and openbox (and the buses), runs the current test again, alone, in a child process of this test
// program on that display (Qt's xcb platform) and reports the child's failures as this test's.
WindowManagerRun RunUnderWindowManager(QString* unavailableReason, DesktopBuses buses = DesktopBuses::None);

// True in the child process that runs a test under the window manager.
bool RunsUnderWindowManager();

} // namespace kvxtest

// The first line of a test that needs a window manager.
#define KVX_UNDER_WINDOW_MANAGER() KVX_UNDER_WINDOW_MANAGER_WITH(kvxtest::DesktopBuses::None)
// The first line of a test that reads the windows through AT-SPI.
#define KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI()                                                                \
    KVX_UNDER_WINDOW_MANAGER_WITH(kvxtest::DesktopBuses::Accessibility)

#define KVX_UNDER_WINDOW_MANAGER_WITH(buses)                                                                 \
    do {                                                                                                     \
        QString whyNot;                                                                                      \
        const kvxtest::WindowManagerRun run = kvxtest::RunUnderWindowManager(&whyNot, buses);                \
        if (run == kvxtest::WindowManagerRun::Unavailable)                                                   \
            GTEST_SKIP() << whyNot.toStdString();                                                            \
        if (run == kvxtest::WindowManagerRun::RanInChild)                                                    \
            return;                                                                                          \
    } while (false)
