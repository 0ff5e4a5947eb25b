#include "printing/PrintStyleStore.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "platform/db/MemTable.h"
#include "platform/os/WholeFile.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplateFile.h"
#include "printing/PrintStyleKind.h"
#include "printing/PrintStyles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 LargestTemplate = 64 * 1024 * 1024;

ColumnValues changedColumns(const PrintStyleText& before, const PrintStyleText& after) {
    ColumnValues set;
    if (after.styleName != before.styleName)
        set.append({QStringLiteral("stylename"), after.styleName});
    if (after.mydefineName != before.mydefineName)
        set.append({QStringLiteral("MydefineName"), after.mydefineName});
    if (after.remark != before.remark)
        set.append({QStringLiteral("remark"), after.remark});
    if (after.defaultStyle != before.defaultStyle)
        set.append({QStringLiteral("defaultstyle"), after.defaultStyle ? 1 : 0});
    return set;
}

SqlCondition byKey(int printcfgid) {
    return SqlText::equals(QStringLiteral("printcfgid"), printcfgid);
}

} // namespace

QString SamplePrintTemplatePath(int flag) {
    const PrintStyleKind* kind = FindPrintStyleKind(flag);
    return kind ? QDir(AppPath(PrintSampleFolderName)).filePath(QLatin1String(kind->sampleFile)) : QString();
}

QString CheckTemplateFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("模板报表文件不存在或丢失！");
    if (info.size() > LargestTemplate)
        return QStringLiteral("文件“%1”太大，不是本程序的报表模板！").arg(info.fileName());
    report::ReportTemplate tmpl;
    const QString error = report::loadTemplate(path, tmpl);
    if (!error.isEmpty())
        return QStringLiteral("文件“%1”不是本程序的报表模板：%2").arg(info.fileName(), error);
    if (tmpl.isEmpty())
        return QStringLiteral("文件“%1”不是本程序的报表模板：模板没有页面").arg(info.fileName());
    return {};
}

QString CopyTemplateFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray data = in.readAll();
    return os::writeWholeFile(target, data);
}

int NextPrintStyleNo(int flag) {
    const PrintStyleKind* kind = FindPrintStyleKind(flag);
    if (!kind)
        return 0;
    db::MemTable highest;
    const LoadResult load = LoadQuery(
        highest, QueryMode::AllRows, "pr_printcfg", "curno", "curno desc limit 1", 0,
        SqlText(QStringLiteral("DefaultName=? and flag=?"), {QString::fromUtf8(kind->defaultName), flag}));
    if (!load.ok)
        return 0;
    return int(highest.first() ? highest.integer(QStringLiteral("curno")) : 0) + 1;
}

QString AddPrintStyle(int flag, int curno, const QString& printFile, const QString& sourceFile,
                      const PrintStyleText& text, db::MemTable* readBack) {
    const PrintStyleKind* kind = FindPrintStyleKind(flag);
    QString error;
    const QString target = WritablePrintTemplatePath(printFile, &error);
    if (!kind || curno < 1 || target.isEmpty())
        return QStringLiteral("保存失败！");
    // A file left under the new name is put back when the row is refused.
    QFile old(target);
    const bool existed = old.exists();
    const QByteArray oldContent = existed && old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    old.close();
    if (!CopyTemplateFile(sourceFile, target).isEmpty())
        return QStringLiteral("保存失败！");
    const ColumnValues row = {
        {QStringLiteral("stylename"), text.styleName},
        {QStringLiteral("DefaultName"), QString::fromUtf8(kind->defaultName)},
        {QStringLiteral("MydefineName"), text.mydefineName},
        {QStringLiteral("remark"), text.remark},
        {QStringLiteral("PrintFile"), printFile},
        {QStringLiteral("curno"), curno},
        {QStringLiteral("flag"), flag},
        {QStringLiteral("defaultstyle"), text.defaultStyle ? 1 : 0},
    };
    const QString result = InsertTableRow(
        ReadBack::Yes, readBack, QStringLiteral("pr_printcfg"), row,
        SqlText(QStringLiteral("stylename=? and flag=?"), {text.styleName, flag}), QStringLiteral("样式名称"),
        QStringLiteral("printcfgid"), CodeColumn::AsGiven, 0, "pr_printcfg", "*");
    if (result.isEmpty())
        return result;
    if (existed) {
        os::writeWholeFile(target, oldContent);
    } else {
        QFile::remove(target);
    }
    return result;
}

SaveOutcome UpdatePrintStyle(int printcfgid, int flag, const PrintStyleText& before,
                             const PrintStyleText& after, db::MemTable* readBack) {
    const ColumnValues set = changedColumns(before, after);
    if (set.isEmpty())
        return SaveOutcome::nothingChanged();
    // A new name may be used by no other style of the kind; renaming a style to itself in another case is
    // no clash.
    const SqlCondition duplicate = after.styleName != before.styleName
                                       ? SqlText(QStringLiteral("stylename=? and flag=? and printcfgid<>?"),
                                                 {after.styleName, flag, printcfgid})
                                       : SqlText(QStringLiteral("printcfgid<0"));
    return UpdateTableRows(ReadBack::Yes, readBack, QStringLiteral("pr_printcfg"), set, byKey(printcfgid),
                           duplicate, byKey(printcfgid), "pr_printcfg", QStringLiteral("printcfgid"), "*");
}

QString DeletePrintStyle(int printcfgid, const QString& printFile) {
    const QString result = DeleteTableRows(QStringLiteral("pr_printcfg"), byKey(printcfgid));
    if (!result.isEmpty())
        return result;
    const QString path = WritablePrintTemplatePath(printFile);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    return {};
}
