#include "program/ProgramCommands.h"

#include "admin/AdminCommands.h"
#include "bills/NoteCommands.h"
#include "goods/GoodsCommands.h"
#include "import/ImportCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "printing/PrintingCommands.h"
#include "program/ProgramHooksSetup.h"
#include "queries/QueryCommands.h"
#include "shell/SecretStore.h"

void RegisterProgramCommands() {
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    RegisterNoteCommands();
    RegisterGoodsCommands();
    RegisterQueryCommands();
    RegisterImportCommands();
    AppHooks = ProgramHooksOfTheProgram();
    // The mail and FTP passwords of the run live in the desktop keyring.
    SetBackupSecretStore(&KeyringSecretStore());
}
