#include "platform/ui/KeptPicture.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>

namespace ui {

namespace {

// The pixels are kept as they are in memory, compressed with zlib: reading an image file through Qt's image
// readers would first look through every image-format plug-in, which costs more than the drawing itself.
constexpr quint32 Magic = 0x4B565850; // "KVXP"
constexpr quint32 FormatVersion = 1;

QImage readKept(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(file.readAll());
    quint32 magic = 0, version = 0;
    qint32 width = 0, height = 0, format = 0;
    QByteArray packed;
    in >> magic >> version >> width >> height >> format >> packed;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion || width <= 0 ||
        height <= 0 || width > 8192 || height > 8192 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return {};
    QImage image(width, height, QImage::Format(format));
    const QByteArray pixels = qUncompress(packed);
    if (image.isNull() || pixels.size() != image.sizeInBytes())
        return {};
    std::memcpy(image.bits(), pixels.constData(), size_t(pixels.size()));
    return image;
}

bool writeKept(const QString& path, QImage image) {
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << Magic << FormatVersion << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
        << qCompress(image.constBits(), int(image.sizeInBytes()));
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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
        const QImage kept = readKept(path);
        if (!kept.isNull())
            return QPixmap::fromImage(kept);
    }
    const QPixmap picture = draw();
    if (!path.isEmpty() && !picture.isNull() && QDir().mkpath(QFileInfo(path).absolutePath()))
        writeKept(path, picture.toImage());
    return picture;
}

} // namespace ui
