#include "platform/report/designer/PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace report::designer {

QString readPictureFile(const QString& path, QImage& image) {
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("图片文件“%1”不存在").arg(info.fileName());
    if (info.size() > MaxPictureBytes)
        return QStringLiteral("图片文件“%1”超过 10 MB，不能放入模板").arg(info.fileName());
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage read = reader.read();
    if (read.isNull())
        return QStringLiteral("无法读取图片文件“%1”：%2").arg(info.fileName(), reader.errorString());
    image = std::move(read);
    return {};
}

} // namespace report::designer
