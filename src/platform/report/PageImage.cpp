#include "platform/report/PageImage.h"

#include "platform/report/PagePainter.h"

#include <QPainter>

namespace report {

QSize pagePixelSize(const PreparedPage& page, double dpi) {
    const double pxPerMm = dpi / 25.4;
    const QSizeF mm = page.size();
    return {std::max(1, qRound(mm.width() * pxPerMm)), std::max(1, qRound(mm.height() * pxPerMm))};
}

QImage renderPage(const PreparedPage& page, double dpi) {
    const double pxPerMm = dpi / 25.4;
    QImage image(pagePixelSize(page, dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter(painter, pxPerMm).paintPage(page);
    return image;
}

} // namespace report
