// The maintenance tools of the ribbon's "工具" tab, each on a worker under the wait window.
#include "shell/Main.h"

#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "shell/MaintenanceTools.h"
#include "shell/WaitLoading1.h"

#include <QTimer>

namespace {
const QString WaitTextRefreshing = QStringLiteral("正在刷新，请稍候......");
}

void TFrm_Main::StartPcTimeSync() {
    StartWorker(this, [source = TimeSource](Worker<TFrm_Main>& w) {
        QString result;
        {
            auto wait = w.waitStep(&TFrm_Main::SetWaitVisible, WaitTextRefreshing);
            result =
                SyncPcTime(source.host, source.port, 10000, source.setClock, [&w](const QString& question) {
                    bool yes = false;
                    w.sync([&](TFrm_Main&) { yes = AskYesNoAsideWait(question); });
                    return yes;
                });
        }
        w.sync(&TFrm_Main::ShowInfoSync, result);
    });
}

void TFrm_Main::StartRepairTableKeys() {
    StartWorker(this, [mode = RepairMode](Worker<TFrm_Main>& w) {
        QString result;
        {
            auto wait = w.waitStep(&TFrm_Main::SetWaitVisible, WaitTextRefreshing);
            result = RepairTableKeys(mode);
        }
        if (result.isEmpty())
            result = QStringLiteral("刷新成功！");
        w.sync(&TFrm_Main::ShowInfoSync, result);
    });
}

void TFrm_Main::StartCompaction(std::function<QString()> compact) {
    StartWorker(this, [compact = std::move(compact)](Worker<TFrm_Main>& w) {
        w.sync(&TFrm_Main::SetMainTimersEnabled, false);
        QString result;
        {
            auto wait = w.waitStep(&TFrm_Main::SetWaitVisible, QStringLiteral("正在压缩，请稍候......"));
            try {
                result = compact();
            } catch (...) {
            }
        }
        w.sync(&TFrm_Main::ShowInfoSync, result);
        w.sync(&TFrm_Main::SetMainTimersEnabled, true);
    });
}

void TFrm_Main::SetMainTimersEnabled(bool on) {
    if (on)
        LockTM->start();
    else
        LockTM->stop();
}
