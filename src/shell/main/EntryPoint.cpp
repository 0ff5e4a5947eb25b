#include "admin/AdminCommands.h"
#include "masterdata/MasterDataCommands.h"
#include "printing/PrintingCommands.h"
#include "shell/KVX91Clt.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    RegisterMasterDataCommands();
    RegisterPrintingCommands();
    return WinMain(argc, argv);
}
