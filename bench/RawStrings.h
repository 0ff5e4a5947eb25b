#pragma once

// The strings of prepared pages as QPainter takes them, for the benchmarks that draw the same strings
// directly with Qt as the baseline of our report output.

#include "platform/report/PreparedReport.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/TextObject.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>

#include <vector>

struct RawText {
    QFont font;
    QColor color;
    QRectF rectMm; // inside the text gaps
    int flags;
    QString text;
};

struct RawPage {
    QPageLayout layout;
    QSizeF sizeMm;
    std::vector<RawText> texts;
};

inline std::vector<RawPage> rawPagesOf(const report::PreparedReport& prepared) {
    std::vector<RawPage> out;
    for (const report::PreparedPage& page : prepared.pages) {
        RawPage raw{page.pageLayout(), page.size(), {}};
        for (const report::PreparedItem& item : page.items) {
            if (item.object->kind() != report::ObjectKind::Text || item.content.isEmpty())
                continue;
            const auto& t = static_cast<const report::TextObject&>(*item.object);
            raw.texts.push_back(
                {t.font.toFont(), t.font.color,
                 item.rect.adjusted(report::TextGapX, report::TextGapY, -report::TextGapX, -report::TextGapY),
                 report::textFlags(t), item.content});
        }
        out.push_back(std::move(raw));
    }
    return out;
}

inline void drawRawPage(QPainter& painter, const RawPage& page, double pxPerMm) {
    for (const RawText& t : page.texts) {
        painter.setFont(t.font);
        painter.setPen(t.color);
        const QRectF& r = t.rectMm;
        painter.drawText(QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm),
                         t.flags, t.text);
    }
}
