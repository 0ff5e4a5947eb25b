/*
 * Passes saves one by one to a worker thread and their results back. m_save carries the job out
 * and m_result its text back, both under m_lock, with one condition variable signalling either
 * way. start() first collects the earlier result, so neither slot is overwritten before it is
 * taken.
 */
#include "import/NoteSaveQueue.h"

#include <utility>

// m_thread is declared last, so the other members exist before run() can use them.
NoteSaveQueue::NoteSaveQueue() : m_thread([this] { run(); }) {}

NoteSaveQueue::~NoteSaveQueue() {
    wait();
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::optional<QString> NoteSaveQueue::start(Save save) {
    std::optional<QString> before = wait();
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_save = std::move(save);
        m_running = true;
    }
    m_changed.notify_all();
    return before;
}

std::optional<QString> NoteSaveQueue::wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_running)
        return std::nullopt;
    m_changed.wait(lock, [this] { return m_result.has_value(); });
    m_running = false;
    return std::exchange(m_result, std::nullopt);
}

void NoteSaveQueue::run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_save; });
        if (!m_save)
            return; // stopped with nothing to run
        Save save = std::exchange(m_save, nullptr);
        lock.unlock();
        QString result;
        try {
            result = save();
        } catch (...) {
            // An exception becomes a result text, since wait() would otherwise block forever.
            result = QStringLiteral("保存失败！");
        }
        lock.lock();
        m_result = std::move(result);
        m_changed.notify_all();
    }
}
