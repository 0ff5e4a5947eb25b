#include "platform/ui/FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace ui {

namespace {

std::mutex loadLock;
std::thread loader;
bool started = false;

} // namespace

void StartLoadingFontConfiguration() {
    const std::lock_guard<std::mutex> lock(loadLock);
    if (started)
        return;
    started = true;
    // Qt's font database reads the same configuration through FcInit, which loads it once per process.
    loader = std::thread([] { FcInit(); });
}

void WaitForFontConfiguration() {
    const std::lock_guard<std::mutex> lock(loadLock);
    if (loader.joinable())
        loader.join();
}

} // namespace ui
