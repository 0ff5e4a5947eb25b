#include "shell/KVX91Clt.h"
#include "admin/AdminCommands.h"
#include "printing/PrintingCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    RegisterPrintingCommands();
    return WinMain(argc, argv);
}
