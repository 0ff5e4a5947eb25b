#include "platform/office/ZipLibrary.h"

namespace office {

namespace {

ZipApi loadZip() {
    ZipApi api;
    os::OpenRuntimeLibrary(api, KVX_ZIP_LIBRARY, QStringLiteral("压缩库"),
                           {{"zip_open", api.open},
                            {"zip_close", api.close},
                            {"zip_discard", api.discard},
                            {"zip_strerror", api.strerror},
                            {"zip_error_init_with_code", api.error_init_with_code},
                            {"zip_error_strerror", api.error_strerror},
                            {"zip_error_fini", api.error_fini},
                            {"zip_source_file", api.source_file},
                            {"zip_source_free", api.source_free},
                            {"zip_source_buffer", api.source_buffer},
                            {"zip_source_buffer_create", api.source_buffer_create},
                            {"zip_open_from_source", api.open_from_source},
                            {"zip_file_replace", api.file_replace},
                            {"zip_file_add", api.file_add},
                            {"zip_set_file_compression", api.set_file_compression},
                            {"zip_file_get_external_attributes", api.file_get_external_attributes},
                            {"zip_get_num_entries", api.get_num_entries},
                            {"zip_stat_init", api.stat_init},
                            {"zip_stat_index", api.stat_index},
                            {"zip_name_locate", api.name_locate},
                            {"zip_fopen_index", api.fopen_index},
                            {"zip_fread", api.fread},
                            {"zip_fclose", api.fclose},
                            {"zip_file_strerror", api.file_strerror}});
    return api;
}

} // namespace

const ZipApi& Zip() {
    static const ZipApi api = loadZip();
    return api;
}

} // namespace office
