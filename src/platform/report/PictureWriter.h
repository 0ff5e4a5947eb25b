#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace report {

enum class PictureFormat { Jpeg, Png, Bmp, Gif, Tiff };

// Writes one picture to a device band after band, so that a tall picture need not be held whole: begin()
// with its size, then write() bands of rows from the top (each of the picture's width or narrower, padded
// white), then finish(). JPEG goes through libjpeg, GIF through giflib (a fixed palette of colour cube and
// greys), the other formats through Qt's writers. Every call returns false on failure, with error() telling
// why; no call is made after a failure.
class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    virtual bool begin(QIODevice& device, int width, int height, double dpi) = 0;
    virtual bool write(const QImage& band) = 0;
    virtual bool finish() = 0;
    const QString& error() const { return m_error; }

    static std::unique_ptr<PictureWriter> create(PictureFormat format, int jpegQuality);
    // The tallest picture the format holds (JPEG 65,500 px, GIF 65,535 px); for the others the tallest
    // picture of that width that is built in memory at once.
    static int maxHeight(PictureFormat format, int width);
    static QString suffix(PictureFormat format);

protected:
    bool fail(const QString& reason) {
        m_error = reason;
        return false;
    }

private:
    QString m_error;
};

} // namespace report
