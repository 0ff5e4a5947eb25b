#include "platform/report/ZintLibrary.h"

namespace report {

namespace {

ZintApi loadZint() {
    ZintApi api;
    os::OpenRuntimeLibrary(api, KVX_ZINT_LIBRARY, QStringLiteral("条码库"),
                           {{"ZBarcode_Create", api.create},
                            {"ZBarcode_Delete", api.destroy},
                            {"ZBarcode_Encode_and_Buffer_Vector", api.encode_and_buffer_vector}});
    return api;
}

} // namespace

const ZintApi& Zint() {
    static const ZintApi api = loadZint();
    return api;
}

} // namespace report
