#include "platform/ui/FontConfigurationLoad.h"

#include <QFontDatabase>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace ui {

namespace {

enum class Application { Coming, There, Gone };

std::mutex stateLock; // guards `started` and `application`
std::mutex joinLock;  // one join of the loader at a time
std::condition_variable stateChanged;
std::thread loader;
bool started = false;
Application application = Application::Coming;

void setApplication(Application state) {
    {
        const std::lock_guard<std::mutex> lock(stateLock);
        if (application == Application::Coming)
            application = state;
    }
    stateChanged.notify_all();
}

void load() {
    // Qt's font database reads the same configuration through FcInit, which loads it once per process.
    FcInit();
    std::unique_lock<std::mutex> lock(stateLock);
    stateChanged.wait(lock, [] { return application != Application::Coming; });
    const bool there = application == Application::There;
    lock.unlock();
    // The font database is thread-safe: the first window's look-ups wait for this list instead of making it.
    if (there)
        QFontDatabase::families();
}

} // namespace

void StartLoadingFontConfiguration() {
    const std::lock_guard<std::mutex> lock(stateLock);
    if (started)
        return;
    started = true;
    loader = std::thread(load);
}

void FontApplicationCreated() {
    setApplication(Application::There);
}

void WaitForFontConfiguration() {
    setApplication(Application::Gone);
    const std::lock_guard<std::mutex> lock(joinLock);
    if (loader.joinable())
        loader.join();
}

} // namespace ui
