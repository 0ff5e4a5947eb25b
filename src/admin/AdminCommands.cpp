#include "admin/AdminCommands.h"

#include "admin/BackupCommands.h"
#include "admin/Clt_UserInfo.h"
#include "admin/CompactDatabase.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"

namespace {

void B_S_ConCfgClick(TFrm_Main& main) {
    TFrm_Clt_UserInfo dialog(&main);
    dialog.Mode = 1;
    dialog.exec();
    if (dialog.SavedFlag) {
        main.IsReload = 1;
        main.StartMainLoad();
    }
}

void B_T_YssjClick(TFrm_Main& main) {
    main.StartCompaction(&CompactDatabase);
}

} // namespace

void RegisterAdminCommands() {
    SetCommandHandler(QStringLiteral("B_S_ConCfg"), B_S_ConCfgClick);
    SetCommandHandler(QStringLiteral("B_T_Yssj"), B_T_YssjClick);
    MainShellHooks.companyInfoPrompt = ShowCompanyInfoPrompt;
    RegisterBackupCommands();
}
