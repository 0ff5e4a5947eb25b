#include "platform/report/ReportExport.h"

#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/os/Progress.h"
#include "platform/report/PageGrid.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PictureExport.h"

#include <QFileInfo>

namespace report {

namespace {

enum class Family { Pdf, Picture, Sheet };

const struct {
    ExportFormat format;
    const char* suffix;
    const char* filter;
    Family family;
    PictureFormat picture;
} Formats[] = {
    {ExportFormat::Jpeg, "jpg", "JPEG 图片(*.jpg)", Family::Picture, PictureFormat::Jpeg},
    {ExportFormat::Pdf, "pdf", "PDF 文件(*.pdf)", Family::Pdf, {}},
    {ExportFormat::Png, "png", "PNG 图片(*.png)", Family::Picture, PictureFormat::Png},
    {ExportFormat::Bmp, "bmp", "BMP 图片(*.bmp)", Family::Picture, PictureFormat::Bmp},
    {ExportFormat::Gif, "gif", "GIF 图片(*.gif)", Family::Picture, PictureFormat::Gif},
    {ExportFormat::Tiff, "tif", "TIFF 图片(*.tif)", Family::Picture, PictureFormat::Tiff},
    {ExportFormat::Xls, "xls", "Excel 97-2003 工作簿(*.xls)", Family::Sheet, {}},
    {ExportFormat::Xlsx, "xlsx", "Excel 工作簿(*.xlsx)", Family::Sheet, {}},
};

const auto& entryOf(ExportFormat format) {
    for (const auto& f : Formats)
        if (f.format == format)
            return f;
    return Formats[0];
}

ExportResult exportSheet(const PreparedReport& report, ExportFormat format, const QString& path) {
    const PageGrid grid(report);
    ExportResult result;
    result.error = format == ExportFormat::Xls ? office::writeXls(grid, path) : office::writeXlsx(grid, path);
    if (result.ok())
        result.files.append(path);
    return result;
}

ExportResult exportPdfFile(const PreparedReport& report, const QString& path) {
    ExportResult result;
    result.error = exportPdf(report, path);
    if (result.ok())
        result.files.append(path);
    return result;
}

ExportResult exportFamily(const PreparedReport& report, ExportFormat format, const QString& path,
                          const ExportOptions& options) {
    const auto& entry = entryOf(format);
    switch (entry.family) {
    case Family::Pdf:
        return exportPdfFile(report, path);
    case Family::Sheet:
        return exportSheet(report, format, path);
    case Family::Picture:
        return exportPictures(report, entry.picture, path, options);
    }
    return {};
}

} // namespace

QString exportSuffix(ExportFormat format) {
    return QLatin1String(entryOf(format).suffix);
}

QString exportFilter(ExportFormat format) {
    return QString::fromUtf8(entryOf(format).filter);
}

QString numberedFileName(const QString& path, int n) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size());
    return base + QLatin1Char('_') + QString::number(n) + suffix;
}

ExportResult exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                          const ExportOptions& options) {
    if (report.isEmpty())
        return {QStringLiteral("报表没有可导出的页面"), false, {}, false};
    const os::ProgressScope progress(options.progress, QStringLiteral("正在导出，请稍候......"),
                                     report.pageCount());
    return exportFamily(report, format, path, options);
}

} // namespace report
