#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Runs the saves of an import's notes one at a time, in order, on a thread of its own: while one note is
// written and its commit waits for the disk, the next one is read from the sheet and checked.
class NoteSaveQueue {
public:
    using Save = std::function<QString()>;

    NoteSaveQueue();
    // Waits for the save in hand; its result is dropped.
    ~NoteSaveQueue();
    NoteSaveQueue(const NoteSaveQueue&) = delete;
    NoteSaveQueue& operator=(const NoteSaveQueue&) = delete;

    // Waits for the save in hand, if any, and starts this one; the result of the one waited for.
    std::optional<QString> start(Save save);
    // Waits for the save in hand; its result, or nothing when no save was started since the last wait.
    std::optional<QString> wait();

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    Save m_save;            // the save to run, taken by the thread
    bool m_running = false; // a save has been started and its result not yet taken
    std::optional<QString> m_result;
    bool m_stop = false;
    std::thread m_thread;
};
