#include "platform/report/QtPictureWriter.h"

#include <QImageWriter>
#include <QPainter>

namespace report {

bool QtPictureWriter::begin(QIODevice& device, int width, int height, double dpi) {
    if (!QImageWriter::supportedImageFormats().contains(m_format))
        return fail(QStringLiteral("不支持 %1 图片格式").arg(QString::fromLatin1(m_format.toUpper())));
    if (qint64(width) * height * 4 > MaxBytes)
        return fail(QStringLiteral("图片太大，无法生成"));
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull())
        return fail(QStringLiteral("图片太大，无法生成"));
    m_image.fill(Qt::white);
    m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
    m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
    m_device = &device;
    m_y = 0;
    return true;
}

bool QtPictureWriter::write(const QImage& band) {
    QPainter painter(&m_image);
    painter.drawImage(0, m_y, band);
    m_y += band.height();
    return true;
}

bool QtPictureWriter::finish() {
    QImageWriter writer(m_device, m_format);
    const bool written = writer.write(m_image);
    m_image = QImage();
    return written || fail(writer.errorString());
}

} // namespace report
