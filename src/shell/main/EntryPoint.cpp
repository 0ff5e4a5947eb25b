#include "shell/KVX91Clt.h"
#include "admin/AdminCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    return WinMain(argc, argv);
}
