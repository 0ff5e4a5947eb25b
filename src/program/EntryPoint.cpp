#include "shell/KVX91Clt.h"
#include "program/ProgramCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterProgramCommands();
    return WinMain(argc, argv);
}
