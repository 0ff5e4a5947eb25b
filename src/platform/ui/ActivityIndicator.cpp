#include "platform/ui/ActivityIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {

namespace {
constexpr int SectorCount = 12;
constexpr int TickMs = 80;
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &ActivityIndicator::advance);
}

void ActivityIndicator::start() {
    m_timer.start();
    update();
}

void ActivityIndicator::stop() {
    m_timer.stop();
    update();
}

void ActivityIndicator::advance() {
    m_step = (m_step + 1) % SectorCount;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const QRectF outer((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QRectF inner = outer.adjusted(side * 0.25, side * 0.25, -side * 0.25, -side * 0.25);
    const double span = 360.0 / SectorCount;
    for (int i = 0; i < SectorCount; ++i) {
        const int age = (m_step - i + SectorCount) % SectorCount;
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(isAnimating() ? 1.0 - age / double(SectorCount) : 0.3);
        QPainterPath sector;
        const double startAngle = 90.0 - i * span;
        sector.arcMoveTo(outer, startAngle);
        sector.arcTo(outer, startAngle, -span * 0.7);
        sector.arcTo(inner, startAngle - span * 0.7, span * 0.7);
        sector.closeSubpath();
        painter.fillPath(sector, color);
    }
}

} // namespace ui
