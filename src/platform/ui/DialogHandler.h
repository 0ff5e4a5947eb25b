#pragma once

#include <mutex>
#include <utility>

namespace ui {

// Where a test puts the handler that answers one kind of dialog instead of the real one.
template <class Handler> class DialogHandler {
public:
    Handler get() const {
        std::lock_guard lock(m_mutex);
        return m_handler;
    }
    // Returns the previous handler.
    Handler exchange(Handler handler) {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_handler, std::move(handler));
    }

private:
    mutable std::mutex m_mutex;
    Handler m_handler;
};

} // namespace ui
