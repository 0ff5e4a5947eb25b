#include "shell/KVX91Clt.h"
#include "admin/AdminCommands.h"
#include "notes/NoteCommands.h"

int main(int argc, char** argv) {
    // Each subsystem gives the main window the commands of the windows it builds.
    RegisterAdminCommands();
    RegisterNoteCommands();
    return WinMain(argc, argv);
}
