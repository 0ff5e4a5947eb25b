// Built into each test program: the application object of the libraries the program links.
#if __has_include(<QApplication>)
#include <QApplication>
using TestApplication = QApplication;
#elif __has_include(<QGuiApplication>)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <gtest/gtest.h>

// The program's worker threads, when the test program links them: like the program, a test program
// lets its workers end before it exits, so that none is still running while the libraries unload.
void WaitForWorkers() __attribute__((weak));

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (WaitForWorkers)
        WaitForWorkers();
    return result;
}
