#pragma once

// zint, loaded on first use: only a report with a barcode needs it.

#include "platform/os/RuntimeLibrary.h"

#include <zint.h>

namespace report {

struct ZintApi : os::RuntimeLibrary {
    decltype(&::ZBarcode_Create) create = nullptr;
    decltype(&::ZBarcode_Delete) destroy = nullptr;
    decltype(&::ZBarcode_Encode_and_Buffer_Vector) encode_and_buffer_vector = nullptr;
};

// Loaded once, from any thread; `loaded` is false (with `error`) where zint or one of its functions is
// missing, and then no function may be called.
const ZintApi& Zint();

} // namespace report
