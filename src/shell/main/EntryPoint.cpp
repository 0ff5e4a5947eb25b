#include "shell/KVX91Clt.h"

int main(int argc, char** argv) {
    return WinMain(argc, argv);
}
