#include "platform/report/BarcodePainter.h"

#include "platform/report/DrawnGlyphs.h"
#include "platform/report/RectFill.h"
#include "platform/report/TextObject.h"
#include "platform/report/ZintLibrary.h"

#include <QFont>
#include <QPainter>
#include <QVarLengthArray>

#include <memory>

namespace report {

namespace {

const struct {
    const char* name;
    int symbology;
} Symbologies[] = {
    {"code128", BARCODE_CODE128},
    {"code39", BARCODE_CODE39},
    {"code93", BARCODE_CODE93},
    {"ean13", BARCODE_EANX},
    {"ean8", BARCODE_EANX},
    {"upca", BARCODE_UPCA},
    {"itf14", BARCODE_ITF14},
    {"codabar", BARCODE_CODABAR},
    {"qrcode", BARCODE_QRCODE},
    {"pdf417", BARCODE_PDF417},
    {"datamatrix", BARCODE_DATAMATRIX},
};

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { Zint().destroy(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool isTwoDimensional(int symbology) {
    return symbology == BARCODE_QRCODE || symbology == BARCODE_DATAMATRIX || symbology == BARCODE_PDF417;
}

void paintStrings(QPainter& painter, const zint_vector& v, const QPointF& origin, double sx, double sy,
                  DrawnGlyphs* glyphs) {
    const double fontScale = std::min(sx, sy);
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        QFont font = TextFont().toFont();
        font.setPixelSize(std::max(1, qRound(s->fsize * fontScale)));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        const double width = std::max<double>(s->width * sx, s->fsize * fontScale * s->length);
        const double height = s->fsize * fontScale * 1.2;
        const QPointF base = origin + QPointF(s->x * sx, s->y * sy);
        const double left =
            s->halign == 1 ? base.x() : (s->halign == 2 ? base.x() - width : base.x() - width / 2);
        const int align =
            s->halign == 1 ? Qt::AlignLeft : (s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter);
        painter.drawText(QRectF(left, base.y() - height, width, height),
                         align | Qt::AlignBottom | Qt::TextDontClip, text);
        if (glyphs)
            glyphs->addDrawnText(text, font, false);
    }
}

// The symbol of the data, or null when zint cannot encode it. The last one is kept for each thread: a
// note's number is on every one of its pages.
const zint_symbol* encoded(int symbology, bool showText, const QString& data) {
    struct Encoded {
        int symbology = 0;
        bool showText = false;
        QString data;
        Symbol symbol;
    };
    thread_local Encoded last;
    if (last.symbol && last.symbology == symbology && last.showText == showText && last.data == data)
        return last.symbol.get();
    last = Encoded();
    Symbol symbol(Zint().create());
    if (!symbol)
        return nullptr;
    symbol->symbology = symbology;
    symbol->show_hrt = showText ? 1 : 0;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = Zint().encode_and_buffer_vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        return nullptr;
    last = {symbology, showText, data, std::move(symbol)};
    return last.symbol.get();
}

// Where zint cannot be loaded the page says so in the barcode's place.
void paintMissingLibrary(QPainter& painter, const QRectF& rect, DrawnGlyphs* glyphs) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, qRound(std::min(rect.height() / 3, 12.0))));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, Zint().error);
    painter.restore();
    if (glyphs)
        glyphs->addDrawnText(Zint().error, font, false);
}

} // namespace

int barcodeSymbology(const QString& name) {
    for (const auto& s : Symbologies)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.symbology;
    return 0;
}

QStringList barcodeSymbologyNames() {
    QStringList names;
    for (const auto& s : Symbologies)
        names << QLatin1String(s.name);
    return names;
}

bool paintBarcode(QPainter& painter, const QRectF& rect, const BarcodeObject& object, const QString& data,
                  DrawnGlyphs* glyphs) {
    const int symbology = barcodeSymbology(object.symbology);
    if (!symbology || data.isEmpty() || rect.isEmpty())
        return false;
    if (!Zint().loaded) {
        paintMissingLibrary(painter, rect, glyphs);
        return false;
    }
    const zint_symbol* symbol = encoded(symbology, object.showText && !isTwoDimensional(symbology), data);
    if (!symbol)
        return false;
    const zint_vector& v = *symbol->vector;
    double sx = rect.width() / v.width, sy = rect.height() / v.height;
    if (isTwoDimensional(symbology))
        sx = sy = std::min(sx, sy);
    const QPointF origin(rect.center().x() - v.width * sx / 2, rect.center().y() - v.height * sy / 2);
    painter.save();
    // Bars are filled rectangles: far cheaper to draw than outlined shapes.
    QVarLengthArray<QRectF, 64> bars;
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
        bars.append(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    fillRects(painter, bars.constData(), int(bars.size()), Qt::black);
    painter.setPen(Qt::black);
    paintStrings(painter, v, origin, sx, sy, glyphs);
    painter.restore();
    return true;
}

} // namespace report
