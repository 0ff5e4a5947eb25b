/*
 * Bundles the command registration of seven subsystems into one call, so that a caller cannot
 * leave one out; they run in order from admin to import.
 */
#include "shell/main/ProgramCommands.h"

#include "admin/AdminCommands.h"
#include "goods/GoodsCommands.h"
#include "import/ImportCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "notes/NoteCommands.h"
#include "printing/PrintingCommands.h"
#include "queries/QueryCommands.h"

void RegisterProgramCommands() {
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    RegisterNoteCommands();
    RegisterGoodsCommands();
    RegisterQueryCommands();
    RegisterImportCommands();
}
