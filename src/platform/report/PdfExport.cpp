#include "platform/report/PdfExport.h"

#include "platform/report/PagePainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

QString exportPdf(const PreparedReport& report, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (report.isEmpty())
        return QStringLiteral("报表没有可导出的页面");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("文件“%1”无法写入：%2").arg(name, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(report.pages.front().pageLayout());
        QPainter painter(&writer);
        const double pxPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(report.pages[i].pageLayout());
                writer.newPage();
            }
            PagePainter(painter, pxPerMm).paintPage(report.pages[i]);
        }
    }
    if (!file.commit())
        return QStringLiteral("文件“%1”无法写入：%2").arg(name, file.errorString());
    return {};
}

} // namespace report
