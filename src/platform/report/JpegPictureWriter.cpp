#include "platform/report/JpegPictureWriter.h"

#include "platform/report/JpegLibrary.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace report {

namespace {

constexpr size_t BufferSize = 64 * 1024;

// libjpeg reports errors through error_exit, which must not return: it jumps back to the call that failed.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Hands the compressed bytes to a QIODevice.
struct Destination {
    jpeg_destination_mgr base;
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(BufferSize);
    bool writeFailed = false;
};

Destination& destinationOf(j_compress_ptr info) {
    return *reinterpret_cast<Destination*>(info->dest);
}

void initDestination(j_compress_ptr info) {
    Destination& d = destinationOf(info);
    d.base.next_output_byte = d.buffer.data();
    d.base.free_in_buffer = d.buffer.size();
}

void flush(Destination& d, size_t bytes) {
    if (bytes &&
        d.device->write(reinterpret_cast<const char*>(d.buffer.data()), qint64(bytes)) != qint64(bytes))
        d.writeFailed = true;
}

boolean emptyOutputBuffer(j_compress_ptr info) {
    Destination& d = destinationOf(info);
    flush(d, d.buffer.size());
    initDestination(info);
    return TRUE;
}

void termDestination(j_compress_ptr info) {
    Destination& d = destinationOf(info);
    flush(d, d.buffer.size() - d.base.free_in_buffer);
}

} // namespace

struct JpegPictureWriter::State {
    jpeg_compress_struct info{};
    ErrorManager error{};
    Destination destination;
    bool created = false;
    int width = 0;
    std::vector<JSAMPLE> row;
};

JpegPictureWriter::JpegPictureWriter(int quality) : m_state(std::make_unique<State>()), m_quality(quality) {}

JpegPictureWriter::~JpegPictureWriter() {
    if (m_state->created)
        Jpeg().destroy_compress(&m_state->info);
}

bool JpegPictureWriter::begin(QIODevice& device, int width, int height, double dpi) {
    State& s = *m_state;
    if (height > MaxHeight || width > MaxHeight)
        return fail(QStringLiteral("JPEG 图片最高只能 %1 像素").arg(MaxHeight));
    if (!Jpeg().loaded)
        return fail(Jpeg().error);
    s.info.err = Jpeg().std_error(&s.error.base);
    s.error.base.error_exit = errorExit;
    if (setjmp(s.error.jump))
        return fail(QString::fromLocal8Bit(s.error.message));
    Jpeg().create_compress(&s.info, JPEG_LIB_VERSION, sizeof s.info);
    s.created = true;
    s.destination.device = &device;
    s.destination.base.init_destination = initDestination;
    s.destination.base.empty_output_buffer = emptyOutputBuffer;
    s.destination.base.term_destination = termDestination;
    s.info.dest = &s.destination.base;
    s.info.image_width = JDIMENSION(width);
    s.info.image_height = JDIMENSION(height);
    s.info.input_components = 4;
    s.info.in_color_space = JCS_EXT_BGRX;
    Jpeg().set_defaults(&s.info);
    Jpeg().set_quality(&s.info, m_quality, TRUE);
    s.info.density_unit = 1; // dots per inch
    s.info.X_density = UINT16(qRound(dpi));
    s.info.Y_density = UINT16(qRound(dpi));
    Jpeg().start_compress(&s.info, TRUE);
    s.width = width;
    s.row.assign(size_t(width) * 4, 0xFF);
    return true;
}

bool JpegPictureWriter::write(const QImage& band) {
    State& s = *m_state;
    const QImage rgb =
        band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    const size_t bytes = size_t(std::min(rgb.width(), s.width)) * 4;
    // Rows of a narrower band are padded white; QImage's RGB32 is B, G, R, X in memory.
    std::fill(s.row.begin() + qsizetype(bytes), s.row.end(), JSAMPLE(0xFF));
    if (setjmp(s.error.jump))
        return fail(QString::fromLocal8Bit(s.error.message));
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(s.row.data(), rgb.constScanLine(y), bytes);
        JSAMPROW rows[1] = {s.row.data()};
        Jpeg().write_scanlines(&s.info, rows, 1);
        if (s.destination.writeFailed)
            return fail(s.destination.device->errorString());
    }
    return true;
}

bool JpegPictureWriter::finish() {
    State& s = *m_state;
    if (setjmp(s.error.jump))
        return fail(QString::fromLocal8Bit(s.error.message));
    Jpeg().finish_compress(&s.info);
    if (s.destination.writeFailed)
        return fail(s.destination.device->errorString());
    return true;
}

} // namespace report
