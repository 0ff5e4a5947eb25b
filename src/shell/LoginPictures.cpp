#include "shell/LoginPictures.h"

#include "platform/ui/KeptPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Deep(31, 78, 140);
const QColor Light(78, 124, 181);

QFont TitleFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A stack of sheets: the delivery notes the program prints.
void DrawSheets(QPainter& p, const QRectF& area) {
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    for (int i = 2; i >= 0; --i) {
        const QRectF sheet = area.translated(i * 14, -i * 14);
        p.setBrush(QColor(255, 255, 255, 40 + i * 20));
        p.drawRoundedRect(sheet, 6, 6);
    }
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    const qreal left = area.left() + 18, right = area.right() - 18;
    for (int line = 0; line < 4; ++line) {
        const qreal y = area.top() + 30 + line * 24;
        p.drawLine(QPointF(left, y), QPointF(line == 3 ? (left + right) / 2 : right, y));
    }
}

// Raise when the drawing below changes: pictures kept from an earlier drawing are then drawn again.
constexpr int DrawingVersion = 1;

QByteArray PictureKey(const char* picture, const QSize& size, const QString& text) {
    return QByteArray("login/") + picture + '/' + QByteArray::number(DrawingVersion) + '/' +
           QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '/' + QT_VERSION_STR +
           '/' + text.toUtf8();
}

QPixmap DrawSidePicture(const QSize& size, const QString& title) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Light);
    gradient.setColorAt(1, Deep);
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(size.width() * 0.9, size.height() * 0.1), size.width() * 0.45, size.width() * 0.45);
    p.drawEllipse(QPointF(0, size.height()), size.width() * 0.6, size.width() * 0.6);
    DrawSheets(p, QRectF(size.width() / 2.0 - 90, size.height() * 0.22, 150, 130));
    p.setPen(Qt::white);
    p.setFont(TitleFont(28, true));
    const QRectF titleArea(20, size.height() * 0.58, size.width() - 40, 50);
    p.drawText(titleArea, Qt::AlignCenter, title);
    p.setFont(TitleFont(15, false));
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(titleArea.translated(0, 50), Qt::AlignCenter, QStringLiteral("开单 · 打印 · 查询 · 统计"));
    return picture;
}

QPixmap DrawLogo(int side) {
    QPixmap logo(side, side);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, Light);
    gradient.setColorAt(1, Deep);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, 0, side, side), side / 5.0, side / 5.0);
    p.setPen(Qt::white);
    p.setFont(TitleFont(side * 3 / 5, true));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("送"));
    return logo;
}

} // namespace

QPixmap LoginSidePicture(const QSize& size, const QString& title) {
    return ui::KeptPicture(PictureKey("side", size, title), [&] { return DrawSidePicture(size, title); });
}

QPixmap LoginLogo(int side) {
    return ui::KeptPicture(PictureKey("logo", QSize(side, side), {}), [side] { return DrawLogo(side); });
}
