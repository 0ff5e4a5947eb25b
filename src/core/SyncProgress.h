#pragma once

#include "core/Worker.h"
#include "platform/os/Progress.h"

#include <functional>

// The progress of a worker, handed to a Progress of its window on the UI thread. Once the window
// is gone, update() tells the job to stop.
template <class Window> class SyncProgress : public os::Progress {
public:
    using Target = std::function<os::Progress&(Window&)>;
    SyncProgress(const Worker<Window>& worker, Target target)
        : m_worker(worker), m_target(std::move(target)) {}

    void start(const QString& text, qint64 total) override {
        m_worker.sync([&](Window& w) { m_target(w).start(text, total); });
    }
    bool update(qint64 done) override {
        bool goOn = false;
        m_worker.sync([&](Window& w) { goOn = m_target(w).update(done); });
        return goOn;
    }
    void end() override {
        m_worker.sync([&](Window& w) { m_target(w).end(); });
    }

private:
    const Worker<Window>& m_worker;
    Target m_target;
};
