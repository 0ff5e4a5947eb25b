#pragma once

#include <QProcess>

namespace kvxtest {

// Ends a process the test started: asked to end (SIGTERM), killed when it has not ended within three seconds.
inline void StopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace kvxtest
