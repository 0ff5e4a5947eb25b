#include "shell/KVX91Clt.h"
#include "admin/AdminCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "notes/NoteCommands.h"
#include "printing/PrintingCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    RegisterNoteCommands();
    return WinMain(argc, argv);
}
