#pragma once

#include "platform/report/PictureWriter.h"

#include <vector>

struct GifFileType;

namespace report {

// GIF through giflib, written row by row in a fixed palette: a 6×6×6 colour cube and 40 greys.
class GifPictureWriter : public PictureWriter {
public:
    GifPictureWriter() = default;
    ~GifPictureWriter() override;

    bool begin(QIODevice& device, int width, int height, double dpi) override;
    bool write(const QImage& band) override;
    bool finish() override;

    static constexpr int MaxHeight = 65535;

private:
    bool close();

    GifFileType* m_gif = nullptr;
    int m_width = 0;
    std::vector<unsigned char> m_line;
};

} // namespace report
