#pragma once

#include "shell/ProgramHooks.h"

// The hooks of this program: each lower layer's hook filled in with the higher subsystem that provides it.
ProgramHooks ProgramHooksOfTheProgram();
