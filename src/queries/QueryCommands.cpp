#include "queries/QueryCommands.h"

#include "shell/MainCommands.h"

void RegisterQueryCommands() {}
