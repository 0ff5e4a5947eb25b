#include "platform/report/PictureWriter.h"

#include "platform/report/GifPictureWriter.h"
#include "platform/report/JpegPictureWriter.h"
#include "platform/report/QtPictureWriter.h"

#include <climits>

namespace report {

namespace {

const struct {
    PictureFormat format;
    const char* suffix;
    const char* qtFormat; // null: a writer of our own
} PictureFormats[] = {
    {PictureFormat::Jpeg, "jpg", nullptr}, {PictureFormat::Png, "png", "png"},
    {PictureFormat::Bmp, "bmp", "bmp"},    {PictureFormat::Gif, "gif", nullptr},
    {PictureFormat::Tiff, "tif", "tiff"},
};

} // namespace

std::unique_ptr<PictureWriter> PictureWriter::create(PictureFormat format, int jpegQuality) {
    if (format == PictureFormat::Jpeg)
        return std::make_unique<JpegPictureWriter>(jpegQuality);
    if (format == PictureFormat::Gif)
        return std::make_unique<GifPictureWriter>();
    for (const auto& f : PictureFormats)
        if (f.format == format)
            return std::make_unique<QtPictureWriter>(QByteArray(f.qtFormat));
    return nullptr;
}

int PictureWriter::maxHeight(PictureFormat format, int width) {
    if (format == PictureFormat::Jpeg)
        return JpegPictureWriter::MaxHeight;
    if (format == PictureFormat::Gif)
        return GifPictureWriter::MaxHeight;
    return int(std::min<qint64>(QtPictureWriter::MaxBytes / (4 * std::max(1, width)), INT_MAX));
}

QString PictureWriter::suffix(PictureFormat format) {
    for (const auto& f : PictureFormats)
        if (f.format == format)
            return QLatin1String(f.suffix);
    return {};
}

} // namespace report
