#pragma once

// libxlsxwriter, loaded on first use: only writing an Excel 2007 workbook needs it.

#include "platform/os/RuntimeLibrary.h"

#include <xlsxwriter.h>

namespace office {

struct XlsxWriterApi : os::RuntimeLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_boolean) worksheet_write_boolean = nullptr;
    decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
    decltype(&::worksheet_set_column_pixels) worksheet_set_column_pixels = nullptr;
    decltype(&::worksheet_set_row_pixels) worksheet_set_row_pixels = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where libxlsxwriter or one of its functions
// is missing, and then no function may be called.
const XlsxWriterApi& XlsxWriterLibrary();

} // namespace office
