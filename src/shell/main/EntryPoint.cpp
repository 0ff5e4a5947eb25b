#include "shell/KVX91Clt.h"
#include "admin/AdminCommands.h"
#include "goods/GoodsCommands.h"
#include "import/ImportCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "notes/NoteCommands.h"
#include "printing/PrintingCommands.h"
#include "queries/QueryCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    RegisterNoteCommands();
    RegisterGoodsCommands();
    RegisterQueryCommands();
    RegisterImportCommands();
    return WinMain(argc, argv);
}
