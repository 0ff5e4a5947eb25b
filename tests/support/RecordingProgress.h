#pragma once

#include "platform/os/Progress.h"

#include <QStringList>
#include <functional>

namespace kvxtest {

// A job's progress as text: "start TEXT TOTAL" ("start TOTAL" without a text), each done count, "end". Asks
// the job to stop once `stopAt` steps are done (never with -1); `onUpdate` runs at every step.
class RecordingProgress : public os::Progress {
public:
    explicit RecordingProgress(qint64 stopAt = -1) : m_stopAt(stopAt) {}

    void start(const QString& text, qint64 total) override {
        steps << (text.isEmpty() ? QStringLiteral("start %1").arg(total)
                                 : QStringLiteral("start %1 %2").arg(text).arg(total));
    }
    bool update(qint64 done) override {
        steps << QString::number(done);
        if (onUpdate)
            onUpdate();
        return m_stopAt < 0 || done < m_stopAt;
    }
    void end() override { steps << QStringLiteral("end"); }

    QStringList steps;
    std::function<void()> onUpdate;

private:
    qint64 m_stopAt;
};

} // namespace kvxtest
