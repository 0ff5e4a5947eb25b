// Draws the pictures of the navigation page: kvx_navimages <folder>. Run by hand when they change; the
// pictures are kept in data/navigator/images.
#include "platform/ui/TileIcon.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

struct Picture {
    const char* file;
    const char* glyph;
    QColor colour;
};

const Picture Pictures[] = {
    {"khml.png", "客", QColor(47, 111, 196)},    {"cpml.png", "品", QColor(47, 111, 196)},
    {"pldrshd.png", "导", QColor(224, 122, 31)}, {"shkd.png", "开", QColor(224, 122, 31)},
    {"djcx.png", "查", QColor(224, 122, 31)},    {"mxtj.png", "明", QColor(46, 160, 67)},
    {"hztj.png", "汇", QColor(46, 160, 67)},     {"xtsz.png", "设", QColor(32, 150, 136)},
    {"wdsz.png", "我", QColor(32, 150, 136)},    {"dypz.png", "印", QColor(32, 150, 136)},
};

// An arrow across the picture, pointing right or down.
QImage arrow(const QColor& colour, bool down) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(0.5, 0.5);
    if (down) {
        p.translate(96, 0);
        p.rotate(90);
    }
    QPainterPath shape;
    shape.moveTo(10, 40);
    shape.lineTo(56, 40);
    shape.lineTo(56, 24);
    shape.lineTo(88, 48);
    shape.lineTo(56, 72);
    shape.lineTo(56, 56);
    shape.lineTo(10, 56);
    shape.closeSubpath();
    QLinearGradient fill(0, 24, 0, 72);
    fill.setColorAt(0, colour.lighter(130));
    fill.setColorAt(1, colour);
    p.fillPath(shape, fill);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvx_navimages <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = QDir().mkpath(folder.path());
    for (const Picture& picture : Pictures)
        ok = ui::tileImage(QString::fromUtf8(picture.glyph), picture.colour, 72)
                 .save(folder.filePath(QString::fromLatin1(picture.file))) &&
             ok;
    const QColor blue(61, 124, 209), green(46, 160, 67);
    ok = arrow(blue, false).save(folder.filePath("b_arrow_right.png")) && ok;
    ok = arrow(blue, true).save(folder.filePath("b_arrow_bottom.png")) && ok;
    ok = arrow(green, false).save(folder.filePath("g_arrow_right.png")) && ok;
    ok = arrow(green, true).save(folder.filePath("g_arrow_bottom.png")) && ok;
    return ok ? 0 : 1;
}
