/*
 * Paints the picture held in a cell's value, as pixmap, image or encoded bytes, centred over the
 * blank cell drawn first.
 */
#include "platform/ui/ImageDelegate.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace ui {

namespace {

QPixmap pictureOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QPixmap:
        return value.value<QPixmap>();
    case QMetaType::QImage:
        return QPixmap::fromImage(value.value<QImage>());
    case QMetaType::QByteArray: {
        QPixmap picture;
        // Bytes that cannot be decoded leave the pixmap null, and paint then stops at the blank
        // cell.
        picture.loadFromData(value.toByteArray());
        return picture;
    }
    default:
        return {};
    }
}

} // namespace

void ImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    drawBlankCell(painter, option, index);
    const QPixmap picture = pictureOf(index.data(Qt::EditRole));
    if (picture.isNull())
        return;
    // Small pictures are enlarged too: 100x100 in a 62x22 cell gets a 60x20 box and becomes 20x20.
    const QPixmap fitted =
        picture.scaled(option.rect.size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(QStyle::alignedRect(option.direction, Qt::AlignCenter, fitted.size(), option.rect),
                        fitted);
}

} // namespace ui
