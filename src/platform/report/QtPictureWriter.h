#pragma once

#include "platform/report/PictureWriter.h"

#include <QByteArray>

namespace report {

// PNG, BMP and TIFF through Qt's image writers: the bands are gathered into one picture, written at the end.
class QtPictureWriter : public PictureWriter {
public:
    explicit QtPictureWriter(const QByteArray& format) : m_format(format) {}

    bool begin(QIODevice& device, int width, int height, double dpi) override;
    bool write(const QImage& band) override;
    bool finish() override;

    // The largest picture gathered in memory, in bytes.
    static constexpr qint64 MaxBytes = qint64(1) << 30;

private:
    QByteArray m_format;
    QIODevice* m_device = nullptr;
    QImage m_image;
    int m_y = 0;
};

} // namespace report
