#include "platform/office/XlsxWriterLibrary.h"

namespace office {

namespace {

XlsxWriterApi loadXlsxWriter() {
    XlsxWriterApi api;
    os::OpenRuntimeLibrary(api, KVX_XLSXWRITER_LIBRARY, QStringLiteral("Excel写入库"),
                           {{"workbook_new_opt", api.workbook_new_opt},
                            {"workbook_close", api.workbook_close},
                            {"workbook_add_format", api.workbook_add_format},
                            {"workbook_add_worksheet", api.workbook_add_worksheet},
                            {"format_set_num_format", api.format_set_num_format},
                            {"worksheet_write_string", api.worksheet_write_string},
                            {"worksheet_write_number", api.worksheet_write_number},
                            {"worksheet_write_boolean", api.worksheet_write_boolean},
                            {"worksheet_merge_range", api.worksheet_merge_range},
                            {"worksheet_set_column_pixels", api.worksheet_set_column_pixels},
                            {"worksheet_set_row_pixels", api.worksheet_set_row_pixels}});
    return api;
}

} // namespace

const XlsxWriterApi& XlsxWriterLibrary() {
    static const XlsxWriterApi api = loadXlsxWriter();
    return api;
}

} // namespace office
