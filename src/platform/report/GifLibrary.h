#pragma once

// giflib, loaded on first use: only saving a report as GIF pictures needs it.

#include "platform/os/RuntimeLibrary.h"

#include <gif_lib.h>

namespace report {

struct GifApi : os::RuntimeLibrary {
    decltype(&::EGifOpen) open = nullptr;
    decltype(&::EGifCloseFile) close_file = nullptr;
    decltype(&::EGifPutScreenDesc) put_screen_desc = nullptr;
    decltype(&::EGifPutImageDesc) put_image_desc = nullptr;
    decltype(&::EGifPutLine) put_line = nullptr;
    decltype(&::GifMakeMapObject) make_map_object = nullptr;
    decltype(&::GifFreeMapObject) free_map_object = nullptr;
    decltype(&::GifErrorString) error_string = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where giflib or one of its functions is
// missing, and then no function may be called.
const GifApi& Gif();

} // namespace report
