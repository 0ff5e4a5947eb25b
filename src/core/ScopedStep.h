#pragma once

#include <functional>
#include <utility>

// Runs a step when the scope ends, also when it ends by an exception. A failure of the step itself
// is dropped: it must not replace the error that may be unwinding the scope.
class ScopedStep {
public:
    explicit ScopedStep(std::function<void()> leave) : m_leave(std::move(leave)) {}
    ScopedStep(ScopedStep&& other) noexcept : m_leave(std::exchange(other.m_leave, nullptr)) {}
    ScopedStep(const ScopedStep&) = delete;
    ScopedStep& operator=(const ScopedStep&) = delete;
    ScopedStep& operator=(ScopedStep&&) = delete;
    ~ScopedStep() {
        if (!m_leave)
            return;
        try {
            m_leave();
        } catch (...) {
        }
    }

private:
    std::function<void()> m_leave;
};
