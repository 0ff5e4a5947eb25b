#include "platform/ui/KeptPicture.h"

#include "platform/os/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace ui {

namespace {

// The pixels are kept as they are in memory, after a header in this machine's byte order (the cache is this
// machine's own), and the picture is read by mapping the file: reading an image file through Qt's image
// readers would first look through every image-format plug-in, and unpacking or copying the pixels into
// fresh memory costs more, in page faults, than drawing the picture. A kept file is only ever replaced by
// renaming a new one over it, so the mapped file is not changed under the picture.
constexpr quint32 Magic = 0x4B565850; // "KVXP"
constexpr quint32 FormatVersion = 2;

struct Header {
    quint32 magic;
    quint32 version;
    qint32 width;
    qint32 height;
    qint32 format;
};

qint64 rowBytes(qint32 width) {
    return qint64(width) * 4; // both kept formats have 32 bits a pixel
}

QImage readKept(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {};
    Header header;
    if (file->read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header) ||
        header.magic != Magic || header.version != FormatVersion || header.width <= 0 || header.height <= 0 ||
        header.width > 8192 || header.height > 8192 ||
        (header.format != QImage::Format_RGB32 && header.format != QImage::Format_ARGB32_Premultiplied))
        return {};
    const qint64 size = rowBytes(header.width) * header.height;
    if (file->size() != qint64(sizeof header) + size)
        return {};
    const uchar* pixels = file->map(sizeof header, size);
    if (!pixels)
        return {};
    // The picture owns the file, whose end unmaps the pixels; they are read-only, so a change of the picture
    // works on a copy.
    QFile* owner = file.release();
    return QImage(
        pixels, header.width, header.height, rowBytes(header.width), QImage::Format(header.format),
        [](void* f) { delete static_cast<QFile*>(f); }, owner);
}

bool writeKept(const QString& path, QImage image) {
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const Header header{Magic, FormatVersion, qint32(image.width()), qint32(image.height()),
                        qint32(image.format())};
    // The routine checks every write.
    return os::writeWholeFile(path,
                              [&](QFileDevice& file) {
                                  file.write(reinterpret_cast<const char*>(&header), sizeof header);
                                  const qint64 row = rowBytes(image.width());
                                  for (int y = 0; y < image.height() && file.error() == QFileDevice::NoError;
                                       ++y)
                                      file.write(reinterpret_cast<const char*>(image.constScanLine(y)), row);
                                  return QString();
                              })
        .isEmpty();
}

} // namespace

QString KeptPicturePath(const QByteArray& key) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return cache + QStringLiteral("/kvx-pictures/") + QString::fromLatin1(name);
}

QPixmap KeptPicture(const QByteArray& key, const std::function<QPixmap()>& draw) {
    const QString path = KeptPicturePath(key);
    if (!path.isEmpty()) {
        QImage kept = readKept(path);
        if (!kept.isNull())
            return QPixmap::fromImage(std::move(kept));
    }
    const QPixmap picture = draw();
    if (!path.isEmpty() && !picture.isNull() && QDir().mkpath(QFileInfo(path).absolutePath()))
        writeKept(path, picture.toImage());
    return picture;
}

} // namespace ui
