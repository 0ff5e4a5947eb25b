#pragma once

// libzip, loaded on first use: the program starts without it and the compression and crypto libraries it
// pulls in; only backups, restores and Excel 2007 workbooks need it.

#include "platform/os/RuntimeLibrary.h"

#include <zip.h>

namespace office {

struct ZipApi : os::RuntimeLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_source_file) source_file = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_file_replace) file_replace = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_name_locate) name_locate = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where libzip or one of its functions is
// missing, and then no function may be called.
const ZipApi& Zip();

} // namespace office
