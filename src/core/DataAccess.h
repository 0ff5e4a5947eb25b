#pragma once

// The data routines in one include: loads, the table writers and the code-list names.
#include "core/LoadQuery.h"
#include "core/LookupNames.h"
#include "core/TableWriters.h"
