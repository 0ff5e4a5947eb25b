#include "platform/report/designer/TemplateRepair.h"

#include <cmath>

namespace report::designer {

namespace {

constexpr double LargestPaper = 5000; // millimetres

double sane(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

bool repairPage(ReportPage& page) {
    const QSizeF s = page.paperSize;
    const QMarginsF m = page.margins;
    if (!(sane(s.width()) > 0 && sane(s.height()) > 0 && s.width() <= LargestPaper &&
          s.height() <= LargestPaper))
        page.paperSize = {210, 297};
    page.margins = {sane(m.left()), sane(m.top()), sane(m.right()), sane(m.bottom())};
    return page.paperSize != s || page.margins != m;
}

bool repairRect(ReportObject& o) {
    const QRectF before = o.rect;
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    QRectF r(finite(before.x()), finite(before.y()), finite(before.width()), finite(before.height()));
    o.rect = r.normalized();
    return o.rect != before;
}

// Moves an object that lies wholly outside the printable area into it; true when it moved.
bool bringInside(ReportObject& o, const QSizeF& printable, double bandHeight) {
    const QRectF& r = o.rect;
    const bool outside =
        r.left() > printable.width() || r.right() < 0 || r.top() > printable.height() || r.bottom() < 0;
    if (!outside)
        return false;
    o.rect.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, printable.width() - r.width())));
    o.rect.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, bandHeight - r.height())));
    return true;
}

} // namespace

QStringList repairTemplate(ReportTemplate& tmpl) {
    QStringList notes;
    for (ReportPage& page : tmpl.pages) {
        if (repairPage(page))
            notes << QStringLiteral("页面“%1”的纸张或边距无效，已改正").arg(page.name);
        const QSizeF paper = page.orientedSize();
        const QSizeF printable(paper.width() - page.margins.left() - page.margins.right(),
                               paper.height() - page.margins.top() - page.margins.bottom());
        for (Band& band : page.bands) {
            if (sane(band.height) != band.height) {
                band.height = 0;
                notes << QStringLiteral("栏“%1”的高度无效，已改为 0").arg(band.name);
            }
            for (const auto& o : band.objects) {
                if (repairRect(*o))
                    notes << QStringLiteral("对象“%1”的位置或大小无效，已改正").arg(o->name);
                if (bringInside(*o, printable, band.height))
                    notes << QStringLiteral("对象“%1”在页面之外，已移入栏“%2”").arg(o->name, band.name);
            }
        }
    }
    return notes;
}

} // namespace report::designer
