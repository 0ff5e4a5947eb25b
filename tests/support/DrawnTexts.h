#pragma once

#include "platform/report/PagePainter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/TextItemRecorder.h"
#include "platform/report/TextMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace kvxtest {

// The texts of a prepared page that are not drawn whole: each text item painted alone on a recorder at
// 600 dpi, every run it hands the device held against the item's box (inside its gaps across, inside the
// box up and down, by the ink of its glyphs). Each entry names the object, its text and the run that lies
// outside.
inline QStringList cutTexts(const report::PreparedPage& page) {
    constexpr int Dpi = 600;
    constexpr double PxPerMm = Dpi / 25.4;
    constexpr double Slack = 0.05 * PxPerMm; // rounding of glyph positions
    QStringList cut;
    for (const report::PreparedItem& item : page.items) {
        if (item.object->kind() != report::ObjectKind::Text || item.content.isEmpty())
            continue;
        report::TextItemRecorder recorder(
            QSize(int(page.size().width() * PxPerMm) + 1, int(page.size().height() * PxPerMm) + 1), Dpi);
        {
            QPainter painter(&recorder);
            report::PagePainter(painter, PxPerMm, nullptr).paintItem(item);
        }
        const double left = (item.rect.left() + report::TextGapX) * PxPerMm - Slack;
        const double right = (item.rect.right() - report::TextGapX) * PxPerMm + Slack;
        const double top = item.rect.top() * PxPerMm - Slack, bottom = item.rect.bottom() * PxPerMm + Slack;
        for (const report::DrawnTextItem& run : recorder.items()) {
            const QFontMetricsF fm(run.font, &recorder);
            const bool across = run.left >= left && run.right <= right;
            const QRectF ink = fm.tightBoundingRect(run.text);
            const bool down = run.baseline + ink.top() >= top && run.baseline + ink.bottom() <= bottom;
            if (!across || !down)
                cut << QStringLiteral("%1 \"%2\": \"%3\" drawn %4 mm wide in %5 mm")
                           .arg(item.object->name, item.content, run.text)
                           .arg((run.right - run.left) / PxPerMm, 0, 'f', 2)
                           .arg(item.rect.width() - 2 * report::TextGapX, 0, 'f', 2);
        }
    }
    return cut;
}

inline QStringList cutTexts(const report::PreparedReport& prepared) {
    QStringList cut;
    for (int p = 0; p < prepared.pageCount(); ++p)
        for (const QString& c : cutTexts(prepared.pages[size_t(p)]))
            cut << QStringLiteral("page %1: ").arg(p + 1) + c;
    return cut;
}

} // namespace kvxtest
