#pragma once

#include <QString>
#include <QtGlobal>

namespace os {

// Where a long job (an import, an export, a backup) reports how far it got. The job knows only this; the
// window that starts it passes in what shows it.
class Progress {
public:
    virtual ~Progress() = default;
    // The job begins: `text` says what it does, `total` is its number of steps (0 when not known).
    virtual void start(const QString& text, qint64 total) = 0;
    // `done` steps are complete. Returns false when the job is to stop.
    virtual bool update(qint64 done) = 0;
    // The job is over, also after a failure or a stop.
    virtual void end() = 0;
};

// A job's progress from start() now to end() when the scope ends, also after an error. Without a
// progress it tells nobody and never stops the job.
class ProgressScope {
public:
    ProgressScope(Progress* progress, const QString& text, qint64 total) : m_progress(progress) {
        if (m_progress)
            m_progress->start(text, total);
    }
    ~ProgressScope() {
        if (m_progress)
            m_progress->end();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Returns false when the job is to stop.
    bool update(qint64 done) const { return !m_progress || m_progress->update(done); }

private:
    Progress* m_progress;
};

} // namespace os
