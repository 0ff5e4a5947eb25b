#include "core/MyAnonymousProcedure.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace {

QMutex runningMutex;
QSet<QThread*> runningThreads;

void ForgetThread(QThread* thread) {
    thread->wait();
    {
        QMutexLocker lock(&runningMutex);
        runningThreads.remove(thread);
    }
    delete thread;
}

} // namespace

void TMyAnonymousProcedure::Invoke() const {
    try {
        if (m_body)
            m_body();
    } catch (...) {
    }
}

void StartAnonymousThread(TMyAnonymousProcedure procedure) {
    QThread* thread = QThread::create([procedure = std::move(procedure)] { procedure.Invoke(); });
    {
        QMutexLocker lock(&runningMutex);
        runningThreads.insert(thread);
    }
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(),
                     [thread] { ForgetThread(thread); });
    thread->start();
}

int RunningWorkerCount() {
    QMutexLocker lock(&runningMutex);
    return int(runningThreads.size());
}

void WaitForWorkers() {
    // Not an event loop of its own: after the application was told to quit, a new loop would end
    // at once; handing events on directly keeps the workers' steps and their end notices flowing.
    while (RunningWorkerCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}
