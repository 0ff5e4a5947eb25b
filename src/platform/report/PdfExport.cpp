#include "platform/report/PdfExport.h"

#include "platform/os/WholeFile.h"

#include "platform/report/DrawnGlyphs.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfTextMaps.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// The pages as PDF into the device, and the glyphs their texts were drawn with, learnt as they are drawn.
void paintPdf(const PreparedReport& report, QIODevice& device, DrawnGlyphs& glyphs) {
    QPdfWriter writer(&device);
    writer.setPageLayout(report.pages.front().pageLayout());
    QPainter painter(&writer);
    const double pxPerMm = writer.resolution() / 25.4;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(report.pages[i].pageLayout());
            writer.newPage();
        }
        PagePainter(painter, pxPerMm, &glyphs).paintPage(report.pages[i]);
    }
    painter.end();
}

// The text maps mended at the end of the file as written so far; a file that cannot be read back keeps the
// maps it has.
void mendTextMaps(QFileDevice& file, const DrawnGlyphs& glyphs) {
    if (!file.flush())
        return;
    const qint64 size = file.size();
    uchar* written = size > 0 ? file.map(0, size) : nullptr;
    if (!written)
        return;
    const QByteArray update =
        drawnTextMapsUpdate(QByteArray::fromRawData(reinterpret_cast<const char*>(written), size), glyphs);
    file.unmap(written);
    file.write(update);
}

} // namespace

QString exportPdf(const PreparedReport& report, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (report.isEmpty())
        return QStringLiteral("报表没有可导出的页面");
    const QString failure = os::writeWholeFile(path, [&report](QFileDevice& file) {
        DrawnGlyphs glyphs;
        paintPdf(report, file, glyphs);
        mendTextMaps(file, glyphs);
        return QString();
    });
    if (!failure.isEmpty())
        return QStringLiteral("文件“%1”无法写入：%2").arg(name, failure);
    return {};
}

} // namespace report
