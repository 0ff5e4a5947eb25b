#include "printing/ShippedTemplates.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ErrorLog.h"
#include "platform/db/MemTable.h"
#include "platform/os/WholeFile.h"
#include "platform/report/TemplateFile.h"
#include "printing/PrintStyleKind.h"
#include "printing/PrintStyles.h"
#include "shell/ShippedSamples.h"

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

void upgrade(const SampleForms& forms, const QString& path) {
    if (path.isEmpty())
        return;
    QFile file(path);
    // A template is small; a file past the budget is none the program shipped.
    if (!file.open(QIODevice::ReadOnly) || file.size() > report::TemplateMemoryBudget)
        return;
    if (!IsEarlierForm(printedContent(file.readAll()), forms, printedContent))
        return;
    file.close();
    const QString error = os::writeWholeFile(path, forms.current);
    if (!error.isEmpty())
        WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"),
                      error + QStringLiteral("(更新打印样板 ") + QDir::toNativeSeparators(path) +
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
