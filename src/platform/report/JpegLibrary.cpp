#include "platform/report/JpegLibrary.h"

namespace report {

namespace {

JpegApi loadJpeg() {
    JpegApi api;
    os::OpenRuntimeLibrary(api, KVX_JPEG_LIBRARY, QStringLiteral("JPEG图片库"),
                           {{"jpeg_std_error", api.std_error},
                            {"jpeg_CreateCompress", api.create_compress},
                            {"jpeg_destroy_compress", api.destroy_compress},
                            {"jpeg_set_defaults", api.set_defaults},
                            {"jpeg_set_quality", api.set_quality},
                            {"jpeg_start_compress", api.start_compress},
                            {"jpeg_write_scanlines", api.write_scanlines},
                            {"jpeg_finish_compress", api.finish_compress}});
    return api;
}

} // namespace

const JpegApi& Jpeg() {
    static const JpegApi api = loadJpeg();
    return api;
}

} // namespace report
