/*
 * Fills the export menu of a report preview and carries out the chosen export. The note number
 * becomes the proposed file name; a triggered action asks for the target, exports under a progress
 * dialog and then announces the written files through the preview's saved signal.
 */
#include "printing/PreviewExports.h"

#include "core/ui/Messages.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/ProgressDialog.h"
#include "platform/ui/SaveFileDialog.h"
#include "printing/ExportFileName.h"

#include <QFileInfo>
#include <QMenu>

namespace {

const struct {
    const char* caption;
    report::ExportFormat format;
} Entries[] = {
    {"JPG", report::ExportFormat::Jpeg},  {"PNG", report::ExportFormat::Png},
    {"BMP", report::ExportFormat::Bmp},   {"GIF", report::ExportFormat::Gif},
    {"TIF", report::ExportFormat::Tiff},  {"XLS", report::ExportFormat::Xls},
    {"XLSX", report::ExportFormat::Xlsx},
};

// The proposed file name: the note number, cleaned of separators and reserved characters.
QString proposedBaseName(const QString& billCode) {
    const QString name = CleanFileNamePart(billCode);
    // A note number that is empty after cleaning would leave a file name of nothing but a suffix,
    // so a fixed word replaces it.
    return name.isEmpty() ? QStringLiteral("报表") : name;
}

// The file to export to, "" when the operator cancels.
QString askExportFile(report::PreviewDialog& preview, report::ExportFormat format) {
    const QString suffix = report::exportSuffix(format);
    return ui::askSaveFile({QStringLiteral("导出"),
                            preview.exportBaseName() + QLatin1Char('.') + suffix,
                            suffix,
                            {report::exportFilter(format)}},
                           &preview)
        .path;
}

void exportFrom(report::PreviewDialog& preview, report::ExportFormat format) {
    const report::PreparedReport& pages = preview.report();
    QString path;
    // With an empty report the path stays empty and exportReport is still called; its error text
    // is shown below.
    if (!pages.isEmpty()) { // an empty report is refused before a file is asked for
        path = askExportFile(preview, format);
        if (path.isEmpty())
            return;
    }
    ui::ProgressDialog progress(QStringLiteral("导出"), &preview);
    report::ExportOptions options;
    options.progress = &progress;
    // Answers whether files that already exist may be overwritten. The question lists bare names
    // without folders, and No is the default.
    options.replaceExisting = [](const QStringList& existing) {
        QStringList names;
        for (const QString& file : existing)
            names << QFileInfo(file).fileName();
        return AskYesNoDefaultNo(QStringLiteral("图片将分成多个文件保存，%1已存在，是否覆盖？")
                                     .arg(names.join(QStringLiteral("、"))));
    };
    const report::ExportResult r = report::exportReport(pages, format, path, options);
    if (!r.error.isEmpty()) {
        ShowInfo(r.error);
        return;
    }
    // A result with neither an error nor written files ends without a message or signal.
    if (!r.ok() || r.files.isEmpty())
        return;
    emit preview.saved(format, r.files);
    if (r.split)
        ShowInfo(QStringLiteral("图片超过了该格式允许的高度，已分成 %1 个文件保存。").arg(r.files.size()));
}

} // namespace

void AddPreviewExports(report::PreviewDialog& preview, const QString& billCode) {
    preview.setExportBaseName(proposedBaseName(billCode));
    for (const auto& e : Entries) {
        QAction* action = preview.exportMenu()->addAction(QLatin1String(e.caption));
        // The preview is the context object, so the connection ends with it and the captured
        // reference is not used afterwards. The format is copied for each action.
        QObject::connect(action, &QAction::triggered, &preview,
                         [&preview, format = e.format] { exportFrom(preview, format); });
    }
}
