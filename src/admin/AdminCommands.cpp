#include "admin/AdminCommands.h"

#include "admin/BackupCommands.h"
#include "admin/Clt_MyCfg.h"
#include "admin/Clt_SysCfg.h"
#include "admin/Clt_SysLog.h"
#include "admin/Clt_UpdateLog.h"
#include "admin/Clt_UserChangePWD.h"
#include "admin/Clt_UserInfo.h"
#include "admin/CompactDatabase.h"
#include "admin/PC_UpdateVer.h"
#include "admin/UpdateCheck.h"
#include "core/AppGlobals.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

namespace {

// After a dialog that saved settings or company values, the main window loads them again.
void ReloadWhenSaved(TFrm_Main& main, int savedFlag) {
    if (savedFlag) {
        main.IsReload = 1;
        main.StartMainLoad();
    }
}

void B_S_ConCfgClick(TFrm_Main& main) {
    TFrm_Clt_UserInfo dialog(&main);
    dialog.Mode = 1;
    dialog.exec();
    ReloadWhenSaved(main, dialog.SavedFlag);
}

void B_S_SysSetClick(TFrm_Main& main) {
    TFrm_Clt_SysCfg dialog(&main);
    dialog.exec();
    ReloadWhenSaved(main, dialog.SavedFlag);
}

void B_S_SysLogClick(TFrm_Main& main) {
    main.OpenTabWindow(QStringLiteral("系统日志"), [](TFrm_Main& m) { return new TFrm_Clt_SysLog(&m); });
}

void B_T_WdszClick(TFrm_Main& main) {
    TFrm_Clt_MyCfg dialog(&main);
    dialog.exec();
}

void B_S_EditMyPWDClick(TFrm_Main& main) {
    TFrm_Clt_UserChangePWD dialog(&main);
    dialog.exec();
}

void B_M_UpdateClick(TFrm_Main& main) {
    UpdateMode = 1;
    TFrm_PC_UpdateVer dialog(&main);
    dialog.exec();
}

void B_M_UpdatelogClick(TFrm_Main& main) {
    main.OpenTabWindow(QStringLiteral("升级日志"), [](TFrm_Main& m) { return new TFrm_Clt_UpdateLog(&m); });
}

void B_T_YssjClick(TFrm_Main& main) {
    main.StartCompaction(&CompactDatabase);
}

} // namespace

void RegisterAdminCommands() {
    SetCommandHandler(QStringLiteral("B_S_ConCfg"), B_S_ConCfgClick);
    SetCommandHandler(QStringLiteral("B_T_Yssj"), B_T_YssjClick);
    SetCommandHandler(QStringLiteral("B_S_SysSet"), B_S_SysSetClick);
    SetCommandHandler(QStringLiteral("B_S_SysLog"), B_S_SysLogClick);
    SetCommandHandler(QStringLiteral("B_T_Wdsz"), B_T_WdszClick);
    SetCommandHandler(QStringLiteral("B_S_EditMyPWD"), B_S_EditMyPWDClick);
    SetCommandHandler(QStringLiteral("B_M_Update"), B_M_UpdateClick);
    SetCommandHandler(QStringLiteral("B_M_Updatelog"), B_M_UpdatelogClick);
    RegisterBackupCommands();
}
