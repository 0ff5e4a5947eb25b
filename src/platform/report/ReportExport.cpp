#include "platform/report/ReportExport.h"

#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/report/PageGrid.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PictureExport.h"
#include "platform/ui/SaveFileDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>

#include <optional>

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

bool onUiThread() {
    return qApp && QThread::currentThread() == qApp->thread() && qobject_cast<QApplication*>(qApp);
}

// The progress window of an export; its cancel button stops the export.
class ProgressWindow {
public:
    ProgressWindow(int pages, QWidget* parent)
        : m_dialog(QStringLiteral("正在导出，请稍候......"), QStringLiteral("取消"), 0, pages, parent) {
        m_dialog.setWindowTitle(QStringLiteral("导出"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setValue(0);
    }
    bool update(int done) {
        m_dialog.setValue(done);
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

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

} // namespace

QString exportSuffix(ExportFormat format) {
    return QLatin1String(entryOf(format).suffix);
}

QString numberedFileName(const QString& path, int n) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size());
    return base + QLatin1Char('_') + QString::number(n) + suffix;
}

ExportResult exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                          const ExportOptions& options) {
    const auto& entry = entryOf(format);
    if (report.isEmpty())
        return {QStringLiteral("报表没有可导出的页面"), false, {}, false};
    QString target = path;
    if (options.showDialog) {
        target = ui::askSaveFile({QStringLiteral("导出"),
                                  path,
                                  QLatin1String(entry.suffix),
                                  {QString::fromUtf8(entry.filter)}},
                                 options.parent)
                     .path;
        if (target.isEmpty())
            return {{}, true, {}, false};
    }
    std::optional<ProgressWindow> window;
    if (options.showProgress && onUiThread())
        window.emplace(report.pageCount(), options.parent);
    const ExportProgress progress = [&](int done, int total) {
        const bool goOn = !options.progress || options.progress(done, total);
        return (!window || window->update(done)) && goOn;
    };
    switch (entry.family) {
    case Family::Pdf:
        return exportPdfFile(report, target);
    case Family::Sheet:
        return exportSheet(report, format, target);
    case Family::Picture:
        return exportPictures(report, entry.picture, target, options, progress);
    }
    return {};
}

} // namespace report
