#pragma once

// FreeXL, loaded on first use: only reading an Excel 97-2003 workbook needs it.

#include "platform/os/RuntimeLibrary.h"

#include <freexl.h>

namespace office {

struct FreeXlApi : os::RuntimeLibrary {
    decltype(&::freexl_open) open = nullptr;
    decltype(&::freexl_close) close = nullptr;
    decltype(&::freexl_get_info) get_info = nullptr;
    decltype(&::freexl_get_worksheet_name) get_worksheet_name = nullptr;
    decltype(&::freexl_select_active_worksheet) select_active_worksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) worksheet_dimensions = nullptr;
    decltype(&::freexl_get_cell_value) get_cell_value = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where FreeXL or one of its functions is
// missing, and then no function may be called.
const FreeXlApi& FreeXl();

} // namespace office
