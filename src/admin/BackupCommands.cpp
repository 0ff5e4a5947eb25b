#include "admin/BackupCommands.h"

#include "admin/BackupWriter.h"
#include "admin/Clt_BakCfg.h"
#include "admin/Clt_BakLog.h"
#include "admin/Clt_RestoreFile.h"
#include "shell/Clt_DM2.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"

void ShowBackupSettings(QWidget* owner) {
    TFrm_Clt_BakCfg window(owner);
    window.exec();
    if (window.SavedFlag && Clt_DM1)
        Clt_DM1->LoadBackupSettings();
}

void ShowBackupLog(QWidget* owner) {
    TFrm_Clt_BakLog window(owner);
    window.exec();
}

void ShowRestore(QWidget* owner) {
    TFrm_Clt_RestoreFile window(owner);
    window.exec();
}

void RegisterBackupCommands() {
    SetCommandHandler(QStringLiteral("B_T_Sdbf"), [](TFrm_Main& main) { ManualBackup(&main); });
    SetCommandHandler(QStringLiteral("B_T_Hfsj"), [](TFrm_Main& main) { ShowRestore(&main); });
    SetCommandHandler(QStringLiteral("B_T_Bfpz"), [](TFrm_Main& main) { ShowBackupSettings(&main); });
    SetCommandHandler(QStringLiteral("B_T_Bfrz"), [](TFrm_Main& main) { ShowBackupLog(&main); });
}
