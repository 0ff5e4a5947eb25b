#pragma once

// libjpeg, loaded on first use: only saving a report as JPEG pictures needs it.

#include "platform/os/RuntimeLibrary.h"

#include <cstdio>
#include <jpeglib.h>

namespace report {

struct JpegApi : os::RuntimeLibrary {
    decltype(&::jpeg_std_error) std_error = nullptr;
    decltype(&::jpeg_CreateCompress) create_compress = nullptr; // behind the jpeg_create_compress macro
    decltype(&::jpeg_destroy_compress) destroy_compress = nullptr;
    decltype(&::jpeg_set_defaults) set_defaults = nullptr;
    decltype(&::jpeg_set_quality) set_quality = nullptr;
    decltype(&::jpeg_start_compress) start_compress = nullptr;
    decltype(&::jpeg_write_scanlines) write_scanlines = nullptr;
    decltype(&::jpeg_finish_compress) finish_compress = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where libjpeg or one of its functions is
// missing, and then no function may be called.
const JpegApi& Jpeg();

} // namespace report
