#include "printing/ShippedTemplates.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ErrorLog.h"
#include "core/UpdateLogFile.h"
#include "platform/db/MemTable.h"
#include "platform/os/WholeFile.h"
#include "platform/report/TemplateFile.h"
#include "printing/PrintStyleKind.h"
#include "printing/PrintStyles.h"
#include "shell/ShippedSamples.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString SampleFolder = QStringLiteral(":/print");

// What a template prints: its text as the program writes it, whatever comments, spacing or order of
// attributes the file has. A template the designer saved without a change prints what it printed. A file
// that is no template stands for itself.
QByteArray printedContent(const QByteArray& file) {
    report::ReportTemplate tmpl;
    if (!report::parseTemplate(file, tmpl).isEmpty())
        return file;
    QString error;
    const QByteArray xml = report::templateToXml(tmpl, &error);
    return error.isEmpty() ? xml : file;
}

// A path as the operator finds it from the program folder.
QString inFolder(const QString& path) {
    return QDir::toNativeSeparators(QDir(AppRoot).relativeFilePath(path));
}

// Where a replaced template is kept: Print_bak/替换前/, its name with the time of the start, never over
// another.
QString keptCopyPath(const QString& path) {
    const QFileInfo info(path);
    const QString stem = AppPath(PrintSampleFolderName + QStringLiteral("/替换前/")) +
                         info.completeBaseName() + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString kept = stem + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stem + QStringLiteral("(%1).").arg(n) + info.suffix();
    QDir().mkpath(QFileInfo(kept).absolutePath());
    return kept;
}

void upgrade(const SampleForms& forms, const QString& path) {
    if (path.isEmpty())
        return;
    QFile file(path);
    // A template is small; a file past the budget is none the program shipped.
    if (!file.open(QIODevice::ReadOnly) || file.size() > report::TemplateMemoryBudget)
        return;
    const QByteArray bytes = file.readAll();
    // The usual start: the folder already holds this release's sample, and nothing needs parsing.
    if (bytes == forms.current || !IsEarlierForm(printedContent(bytes), forms, printedContent))
        return;
    file.close();
    // The file replaced is kept first, and the release notes say what went where.
    const QString kept = keptCopyPath(path);
    QString error = os::writeWholeFile(kept, bytes);
    if (error.isEmpty())
        error = os::writeWholeFile(path, forms.current);
    if (!error.isEmpty()) {
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      error + QStringLiteral("(更新打印样板 ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(")"));
        return;
    }
    const QString logged = AddToUpdateLog(
        QStringLiteral(
            "%1 %2 是以前版本附带的样板（打印内容未经修改），已换成本版本的样板；原文件保存为 %3。")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), inFolder(path),
                 inFolder(kept)));
    if (!logged.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      logged + QStringLiteral("(记录更新打印样板 ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(")"));
}

} // namespace

void UpgradeShippedTemplates() {
    std::map<int, SampleForms> forms; // by the style kind's flag
    for (const PrintStyleKind& kind : PrintStyleKinds) {
        forms[kind.flag] = ShippedSampleForms(SampleFolder, QLatin1String(kind.sampleFile));
        if (forms[kind.flag].current.isEmpty())
            WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                          QStringLiteral("程序缺少样板 ") + QLatin1String(kind.sampleFile));
        upgrade(forms[kind.flag],
                AppPath(PrintSampleFolderName + QLatin1Char('/') + QLatin1String(kind.sampleFile)));
    }
    db::MemTable styles;
    if (!LoadQuery(styles, QueryMode::AllRows, "pr_printcfg", "PrintFile,flag", "printcfgid asc", 0, {}).ok)
        return;
    for (int r = 0; r < styles.rowCount(); ++r) {
        const PrintStyleKind* kind = FindPrintStyleKind(int(styles.value(r, 1).toLongLong()));
        QString refused;
        const QString path = PrintTemplatePath(styles.value(r, 0).toString(), &refused);
        if (kind && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            upgrade(forms[kind->flag], path);
    }
}
