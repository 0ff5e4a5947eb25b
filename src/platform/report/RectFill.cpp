#include "platform/report/RectFill.h"

#include <QPaintEngine>
#include <QPainter>

namespace report {

void fillRectGroups(QPainter& painter, const QRectF* rects, const int* sizes, int groups,
                    const QColor& color) {
    if (groups <= 0)
        return;
    if (!painter.paintEngine() || painter.paintEngine()->isExtended()) {
        for (int g = 0; g < groups; rects += sizes[g++])
            for (int i = 0; i < sizes[g]; ++i)
                painter.fillRect(rects[i], color);
        return;
    }
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int g = 0; g < groups; rects += sizes[g++])
        if (sizes[g] > 0)
            painter.drawRects(rects, sizes[g]);
    painter.setBrush(brush);
    painter.setPen(pen);
}

void fillRects(QPainter& painter, const QRectF* rects, int count, const QColor& color) {
    if (count > 0)
        fillRectGroups(painter, rects, &count, 1, color);
}

} // namespace report
