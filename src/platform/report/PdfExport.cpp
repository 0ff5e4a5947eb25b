#include "platform/report/PdfExport.h"

#include "platform/report/DrawnGlyphs.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfTextMaps.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

// The pages as PDF, and the glyphs their texts were drawn with, learnt as they are drawn.
QByteArray paintPdf(const PreparedReport& report, DrawnGlyphs& glyphs) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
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
    return pdf;
}

} // namespace

QString exportPdf(const PreparedReport& report, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (report.isEmpty())
        return QStringLiteral("报表没有可导出的页面");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("文件“%1”无法写入：%2").arg(name, file.errorString());
    DrawnGlyphs glyphs;
    const QByteArray pdf = withDrawnTextMaps(paintPdf(report, glyphs), glyphs);
    if (file.write(pdf) != pdf.size() || !file.commit())
        return QStringLiteral("文件“%1”无法写入：%2").arg(name, file.errorString());
    return {};
}

} // namespace report
