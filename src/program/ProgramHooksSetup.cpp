#include "program/ProgramHooksSetup.h"

#include "admin/BackupWriter.h"
#include "admin/Clt_UserInfo.h"
#include "admin/UpdateCheck.h"
#include "goods/Clt_GoodsSel1.h"
#include "goods/GoodsCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "printing/ShippedTemplates.h"
#include "shell/LoginLinkSetup.h"

ProgramHooks ProgramHooksOfTheProgram() {
    ProgramHooks hooks;
    hooks.companyInfoPrompt = ShowCompanyInfoPrompt;
    hooks.exitBackup = ExitBackup;
    hooks.runUpgrader = [] { RunUpgrader(); };
    hooks.upgradeShippedTemplates = UpgradeShippedTemplates;
    hooks.showLoginDialog = ShowLoginForMain;
    hooks.idleLockDue = IdleLockDue;
    hooks.pickerEditors = MasterDataPickerEditors();
    hooks.pickerEditors.insert(QStringLiteral("aa_goods"), GoodsPickerEditor());
    hooks.batchGoodsSelection = ShowGoodsSelection;
    return hooks;
}
