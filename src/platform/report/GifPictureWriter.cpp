#include "platform/report/GifPictureWriter.h"

#include "platform/report/GifLibrary.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace report {

namespace {

constexpr int CubeColours = 216;
constexpr int Greys = 40;

int writeToDevice(GifFileType* gif, const GifByteType* data, int length) {
    return int(static_cast<QIODevice*>(gif->UserData)->write(reinterpret_cast<const char*>(data), length));
}

ColorMapObject* makePalette() {
    GifColorType colours[256];
    for (int i = 0; i < CubeColours; ++i)
        colours[i] = {GifByteType(i / 36 * 51), GifByteType(i / 6 % 6 * 51), GifByteType(i % 6 * 51)};
    for (int i = 0; i < Greys; ++i) {
        const auto v = GifByteType(qRound(i * 255.0 / (Greys - 1)));
        colours[CubeColours + i] = {v, v, v};
    }
    return Gif().make_map_object(256, colours);
}

// The palette entry of a pixel: near-greys on the grey ramp, other colours on the cube.
GifByteType paletteIndex(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (std::max({r, g, b}) - std::min({r, g, b}) < 12)
        return GifByteType(CubeColours + ((r + g + b) * (Greys - 1) + 382) / 765);
    const auto level = [](int v) { return (v + 25) / 51; };
    return GifByteType(level(r) * 36 + level(g) * 6 + level(b));
}

QString gifError(int code) {
    const char* text = Gif().error_string(code);
    return QStringLiteral("GIF 图片无法写入：") + QString::fromLatin1(text ? text : "");
}

} // namespace

GifPictureWriter::~GifPictureWriter() {
    close();
}

bool GifPictureWriter::close() {
    if (!m_gif)
        return true;
    int error = 0;
    const bool closed = Gif().close_file(std::exchange(m_gif, nullptr), &error) == GIF_OK;
    return closed || fail(gifError(error));
}

bool GifPictureWriter::begin(QIODevice& device, int width, int height, double) {
    if (height > MaxHeight || width > MaxHeight)
        return fail(QStringLiteral("GIF 图片最高只能 %1 像素").arg(MaxHeight));
    if (!Gif().loaded)
        return fail(Gif().error);
    int error = 0;
    m_gif = Gif().open(&device, writeToDevice, &error);
    if (!m_gif)
        return fail(gifError(error));
    ColorMapObject* palette = makePalette();
    const bool started = Gif().put_screen_desc(m_gif, width, height, 8, 0, palette) == GIF_OK &&
                         Gif().put_image_desc(m_gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    Gif().free_map_object(palette);
    if (!started)
        return fail(gifError(m_gif->Error));
    m_width = width;
    m_line.assign(size_t(width), paletteIndex(qRgb(255, 255, 255)));
    return true;
}

bool GifPictureWriter::write(const QImage& band) {
    const QImage rgb =
        band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(rgb.width(), m_width);
    std::fill(m_line.begin() + width, m_line.end(), paletteIndex(qRgb(255, 255, 255)));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            m_line[size_t(x)] = paletteIndex(pixels[x]);
        if (Gif().put_line(m_gif, m_line.data(), m_width) != GIF_OK)
            return fail(gifError(m_gif->Error));
    }
    return true;
}

bool GifPictureWriter::finish() {
    return close();
}

} // namespace report
