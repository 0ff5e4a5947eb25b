#pragma once

#include <mutex>
#include <utility>

namespace ui {

// The handler that stands in for one kind of modal dialog while a test answers it; empty: the dialog.
template <class Handler> class DialogHook {
public:
    Handler get() {
        std::lock_guard lock(m_mutex);
        return m_handler;
    }
    // Replaces the handler; returns the previous one.
    Handler set(Handler handler) {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_handler, std::move(handler));
    }

private:
    std::mutex m_mutex;
    Handler m_handler;
};

} // namespace ui
