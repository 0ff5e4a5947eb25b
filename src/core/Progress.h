#pragma once

#include "core/Worker.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// Where a long job (import, backup, export) reports how far it got. A job knows only this.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(const QString& text, qint64 total) = 0;
    // Returns false when the job is to stop.
    virtual bool update(qint64 done) = 0;
    virtual void end() = 0;
};

// The progress of a worker, handed to a Progress of its window on the UI thread. Once the window
// is gone, update() tells the job to stop.
template <class Window> class SyncProgress : public Progress {
public:
    using Target = std::function<Progress&(Window&)>;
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
