#pragma once

#include "core/Worker.h"
#include "platform/os/Progress.h"

#include <QPointer>
#include <QWidget>

class QLabel;
namespace ui {
class ActivityIndicator;
}

// The please-wait window: a borderless, semi-transparent panel with a spinning indicator and one
// line of text, shown while a worker does database work.
class TFrm_WaitLoading1 : public QWidget, public os::Progress {
    Q_OBJECT
public:
    explicit TFrm_WaitLoading1(QWidget* owner = nullptr);

    void StartIndicator();
    // Empties the text and stops the indicator.
    void ClearAndStopIndicator();

    // Shown with the text (total is not shown), never asks to stop, hidden at the end.
    void start(const QString& text, qint64 total) override;
    bool update(qint64 done) override;
    void end() override;

    ui::ActivityIndicator* ActivityIndicator1;
    QLabel* LB_Content;
};

// The shared wait window of the run, made by the start-up right after the main window.
inline QPointer<TFrm_WaitLoading1> Frm_WaitLoading1;

// A window's wait step with the shared wait window: show puts the text in it, shows it and
// disables the window; hide clears and hides it and enables and focuses the window. When the
// window that showed it is destroyed before its hide, the wait window is hidden with it.
void SetSharedWaitVisible(QWidget* window, bool show, const QString& text = {});

// Asks the Yes/No question in front of every window (AskYesNoInFront: Enter answers No) while a worker's
// shared wait window is up: the wait window stands aside until the question is answered.
bool AskYesNoAsideWait(const QString& text);

// The wait step of a modal dialog with a wait window of its own, held in ModalWaitWindow from
// show to hide: show makes it (owned by the dialog) and disables the dialog; hide destroys it and
// enables and focuses the dialog.
void SetModalWaitVisible(QWidget* dialog, QPointer<TFrm_WaitLoading1>& ModalWaitWindow, bool show,
                         const QString& text = {});

// The shared wait step as a worker's guard: shows now, hides when the scope ends (also after an
// error).
template <class Window>
[[nodiscard]] ScopedStep SharedWaitScope(const Worker<Window>& worker, const QString& text) {
    return worker.during([text](Window& w) { SetSharedWaitVisible(&w, true, text); },
                         [](Window& w) { SetSharedWaitVisible(&w, false); });
}
