#include "admin/BackupCommands.h"

#include "admin/Clt_BakCfg.h"
#include "admin/Clt_BakLog.h"
#include "admin/Clt_RestoreFile.h"
#include "shell/Clt_DM2.h"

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
