#include "platform/report/GifLibrary.h"

namespace report {

namespace {

GifApi loadGif() {
    GifApi api;
    os::OpenRuntimeLibrary(api, KVX_GIF_LIBRARY, QStringLiteral("GIF图片库"),
                           {{"EGifOpen", api.open},
                            {"EGifCloseFile", api.close_file},
                            {"EGifPutScreenDesc", api.put_screen_desc},
                            {"EGifPutImageDesc", api.put_image_desc},
                            {"EGifPutLine", api.put_line},
                            {"GifMakeMapObject", api.make_map_object},
                            {"GifFreeMapObject", api.free_map_object},
                            {"GifErrorString", api.error_string}});
    return api;
}

} // namespace

const GifApi& Gif() {
    static const GifApi api = loadGif();
    return api;
}

} // namespace report
