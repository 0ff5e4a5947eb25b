#pragma once

#include "platform/report/PictureWriter.h"

#include <memory>

namespace report {

// JPEG through libjpeg, written row by row.
class JpegPictureWriter : public PictureWriter {
public:
    explicit JpegPictureWriter(int quality);
    ~JpegPictureWriter() override;

    bool begin(QIODevice& device, int width, int height, double dpi) override;
    bool write(const QImage& band) override;
    bool finish() override;

    static constexpr int MaxHeight = 65500;

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_quality;
};

} // namespace report
