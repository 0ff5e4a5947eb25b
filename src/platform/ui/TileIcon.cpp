#include "platform/ui/TileIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

QImage tileImage(const QString& glyph, const QColor& colour, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QPainterPath shape;
    shape.addRoundedRect(tile, size * 0.2, size * 0.2);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(112));
    p.fillPath(shape, fill);
    p.setPen(QPen(colour.darker(140), qMax(1.0, size / 32.0)));
    p.drawPath(shape);
    QFont font;
    font.setBold(true);
    font.setPixelSize(int(size * (glyph.size() > 1 ? 0.36 : 0.56)));
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(tile.translated(size * 0.02, size * 0.03), Qt::AlignCenter, glyph);
    p.setPen(Qt::white);
    p.drawText(tile, Qt::AlignCenter, glyph);
    return image;
}

QIcon tileIcon(const QString& glyph, const QColor& colour) {
    QIcon icon;
    for (int size : {32, 48})
        icon.addPixmap(QPixmap::fromImage(tileImage(glyph, colour, size)));
    return icon;
}

} // namespace ui
