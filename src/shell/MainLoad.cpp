// The main window's start-up load, caption and status bar.
#include "shell/Main.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/SystemSettings.h"
#include "core/ui/Messages.h"
#include "note/NoteDefaults.h"
#include "platform/db/MemTable.h"
#include "shell/LunarCalendar.h"
#include "shell/MainStatusBar.h"
#include "shell/ProgramHooks.h"
#include "shell/WaitLoading1.h"
#include "shell/XT_Welcome.h"

#include <QDate>
#include <QShowEvent>
#include <QTimer>

namespace {

// Blanks and control characters at both ends do not count.
bool IsBlank(const QString& text) {
    for (const QChar c : text)
        if (c > QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

void TFrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    StartMainLoad();
}

void TFrm_Main::StartMainLoad() {
    StartWorker(this, [firstLoad = IsReload == 0](Worker<TFrm_Main>& w) {
        auto wait = w.waitStep(&TFrm_Main::SetWaitVisible, WaitTextLoading);
        try {
            db::MemTable sysSet, regUser;
            LoadSystemSettings(sysSet, regUser);
            if (firstLoad) {
                db::MemTable defaultData;
                LoadNoteDefaults(defaultData);
                w.sync(&TFrm_Main::ShowNavigationPage);
            }
            w.sync([](TFrm_Main& main) {
                main.dxRibbonStatusBar1->setPanelText(0, QStringLiteral("就绪"));
                main.FormResize();
            });
            w.sync(&TFrm_Main::UpdateCaptionAndStatus);
        } catch (...) {
        }
    });
}

void TFrm_Main::ShowNavigationPage() {
    const QString caption = QStringLiteral("导航窗口");
    if (ActivateChildByCaption(caption))
        return;
    AddChildWindow(new TFrm_XT_Welcome(this));
}

void TFrm_Main::UpdateCaptionAndStatus() {
    try {
        setWindowTitle(IsBlank(softname) ? ProductName + VersionText() : softname);
        const QDate today = QDate::currentDate();
        dxRibbonStatusBar1->setPanelText(1, QStringLiteral("安装目录：") + AppRoot);
        dxRibbonStatusBar1->setPanelText(
            2, QStringLiteral("今天是：") + today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   WeekdayText(today) + QLatin1Char(' ') + LunarDateText(today));
        dxRibbonStatusBar1->setPanelText(3, CurrentOperatorName + QLatin1Char('[') + CurrentRoleText +
                                                QLatin1Char(']'));
        dxRibbonStatusBar1->setPanelText(4, QStringLiteral("官方网站：") + WebSiteAddress);
        LockTM->start();
    } catch (...) {
    }
}

void TFrm_Main::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

void TFrm_Main::ShowInfoSync(const QString& text) {
    ShowInfo(text);
}

void TFrm_Main::LockTMTimer() {
    if (IdleLockMinutes <= 0 || !AppHooks.idleLockDue)
        return;
    if (AppHooks.idleLockDue())
        B_S_LockClick();
}
