#pragma once

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

class QProcessEnvironment;

namespace kvxtest {

// A session bus of the test's own with the AT-SPI bus on it (at-spi-bus-launcher, the accessibility bus and
// its registry), as a desktop where a screen reader runs has them. The desktop's own buses and settings are
// never touched: the bus, its services and their folders live in a temporary folder, for the test's X
// display.
class AccessibilityBus {
public:
    ~AccessibilityBus();

    // Starts the buses for the X display and puts into env what a program on that desktop needs to be read by
    // an assistive client: the session bus, and Qt's bridge to AT-SPI switched on. False with the reason
    // where they cannot start here.
    bool start(const QString& display, QProcessEnvironment* env, QString* reason);

private:
    // Named in ASCII whatever the application's name: a bus address takes no other characters unescaped.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/kvx-atspi-XXXXXX")};
    QProcess m_sessionBus;
    QProcess m_launcher;
};

} // namespace kvxtest
