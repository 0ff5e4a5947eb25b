// The exit of the program: the close question, the exit worker and its last step.
#include "shell/Main.h"

#include "core/AppGlobals.h"
#include "core/FileRoutines.h"
#include "core/MyAnonymousProcedure.h"
#include "shell/Clt_DM2.h"
#include "shell/ProgramExit.h"
#include "shell/ProgramHooks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <utility>

namespace {

bool UpgraderWaiting() {
    return !UpgraderPath.isEmpty() && QFile::exists(UpgraderPath) && !UpdateCancelled;
}

} // namespace

void TFrm_Main::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_exiting)
        return;
    LockTM->stop();
    // A downloaded upgrader ends the program without the exit question, but not over typed work.
    if (ConfirmProgramExit(UpgraderWaiting()))
        StartExitWorker();
    else
        LockTM->start();
}

void TFrm_Main::StartExitWorker() {
    if (std::exchange(m_exiting, true))
        return;
    LockTM->stop();
    StartWorker(this, [](Worker<TFrm_Main>& w) {
        if (Clt_DM1)
            Clt_DM1->LoadBackupSettings();
        const bool backupOnExit = Clt_DM1 && Clt_DM1->B_flag0 == 1;
        WaitTextBackup = backupOnExit ? QStringLiteral("正在备份数据，请稍候......")
                                      : QStringLiteral("正在退出系统，请稍候......");
        {
            auto wait = w.waitStep(&TFrm_Main::SetWaitVisible, WaitTextBackup);
            try {
                if (AppHooks.exitBackup)
                    AppHooks.exitBackup();
                RemoveTmpFolder();
            } catch (...) {
            }
        }
        w.sync(&TFrm_Main::FinishExit);
    });
}

void TFrm_Main::FinishExit() {
    // Ends the event loops without closing the windows: each window with typed work has already been asked
    // (ConfirmProgramExit), and closing the main window would only ask again.
    // Where no loop runs (the program is driven step by step), nothing is left to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    try {
        if (AppHooks.runUpgrader)
            AppHooks.runUpgrader();
    } catch (...) {
    }
}
