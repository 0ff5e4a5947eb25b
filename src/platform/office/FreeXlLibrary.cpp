#include "platform/office/FreeXlLibrary.h"

namespace office {

namespace {

FreeXlApi loadFreeXl() {
    FreeXlApi api;
    os::OpenRuntimeLibrary(api, KVX_FREEXL_LIBRARY, QStringLiteral("Excel读取库"),
                           {{"freexl_open", api.open},
                            {"freexl_close", api.close},
                            {"freexl_get_info", api.get_info},
                            {"freexl_get_worksheet_name", api.get_worksheet_name},
                            {"freexl_select_active_worksheet", api.select_active_worksheet},
                            {"freexl_worksheet_dimensions", api.worksheet_dimensions},
                            {"freexl_get_cell_value", api.get_cell_value}});
    return api;
}

} // namespace

const FreeXlApi& FreeXl() {
    static const FreeXlApi api = loadFreeXl();
    return api;
}

} // namespace office
