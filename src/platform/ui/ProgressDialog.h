#pragma once

#include "platform/os/Progress.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace ui {

// The progress window of a job on the UI thread: modal to its parent, with the job's text, a bar and the
// button "取消", which stops the job. It exists from start() to end() and shows once the first step is done.
class ProgressDialog : public os::Progress {
public:
    ProgressDialog(const QString& title, QWidget* parent);
    ~ProgressDialog() override;

    void start(const QString& text, qint64 total) override;
    bool update(qint64 done) override;
    void end() override;

    // The window between start() and end(), else null.
    QProgressDialog* dialog() const { return m_dialog; }

private:
    QString m_title;
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace ui
