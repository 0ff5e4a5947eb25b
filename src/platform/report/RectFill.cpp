#include "platform/report/RectFill.h"

#include <QPaintEngine>
#include <QPainter>

namespace report {

void fillRects(QPainter& painter, const QRectF* rects, int count, const QColor& color) {
    if (count <= 0)
        return;
    if (!painter.paintEngine() || painter.paintEngine()->isExtended()) {
        for (int i = 0; i < count; ++i)
            painter.fillRect(rects[i], color);
        return;
    }
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(rects, count);
    painter.setBrush(brush);
    painter.setPen(pen);
}

} // namespace report
