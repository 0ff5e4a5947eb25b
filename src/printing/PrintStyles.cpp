#include "printing/PrintStyles.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "printing/PrintStyleKind.h"
#include "shell/Clt_DM2.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Default styles come first in every list: Yes is stored as 1, so they sort descending.
#define DEFAULT_STYLES_FIRST "defaultstyle desc,"

const struct {
    PrintStyleList list;
    SqlConst condition;
    SqlConst order;
} StyleLists[] = {
    {PrintStyleList::NoteEditor, "(flag=0 or flag=2)", DEFAULT_STYLES_FIRST "flag,curno asc"},
    {PrintStyleList::NoteQuery, "(flag=0 or flag=2)", DEFAULT_STYLES_FIRST "flag,curno asc"},
    {PrintStyleList::ExportPictures, "(flag=0)", DEFAULT_STYLES_FIRST "flag,curno asc"},
    {PrintStyleList::StatementPrint, "(flag=1)", DEFAULT_STYLES_FIRST "curno asc"},
    {PrintStyleList::StatementMail, "(flag=1)", DEFAULT_STYLES_FIRST "flag,curno asc"},
};

bool isBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

// The entry of the folder whose name equals `name` without regard to case; "" when there is none.
QString findIgnoringCase(const QDir& folder, const QString& name) {
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

// "" for a path, with the reason in `error`.
QString refuse(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return {};
}

bool staysInside(const QDir& folder, const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return !real.isEmpty() && QFileInfo(real).absolutePath() == folder.canonicalPath();
}

} // namespace

QString ReadPrintStyle(int printcfgid, PrintStyle& style) {
    style = PrintStyle();
    db::MemTable& row = Clt_DM1->FDM_PrintFile;
    const LoadResult load = LoadQuery(
        row, QueryMode::AllRows, "pr_printcfg", "printcfgid,PrintFile,MydefineName,stylename,flag",
        DEFAULT_STYLES_FIRST "curno asc", 0, SqlText::equals(QStringLiteral("printcfgid"), printcfgid));
    if (!load.ok)
        return QStringLiteral("读取打印样式失败！");
    if (!row.first())
        return {};
    style.found = true;
    style.printcfgid = int(row.integer(QStringLiteral("printcfgid")));
    style.printFile = row.text(QStringLiteral("PrintFile"));
    style.mydefineName = row.text(QStringLiteral("MydefineName"));
    style.styleName = row.text(QStringLiteral("stylename"));
    style.flag = int(row.integer(QStringLiteral("flag")));
    return {};
}

bool PrintTemplateMissing(const QString& printFile) {
    if (!isBareFileName(printFile))
        return false;
    const QDir folder(AppPath(PrintFolderName));
    return !QFileInfo::exists(folder.filePath(printFile)) && findIgnoringCase(folder, printFile).isEmpty();
}

QString WritablePrintTemplatePath(const QString& printFile, QString* error) {
    if (!isBareFileName(printFile))
        return refuse(error, QStringLiteral("打印模板文件名“%1”无效！").arg(printFile));
    const QDir folder(AppPath(PrintFolderName));
    QString name = findIgnoringCase(folder, printFile);
    if (name.isEmpty() || QFileInfo::exists(folder.filePath(printFile)))
        name = printFile;
    const QString path = folder.filePath(name);
    const QFileInfo entry(path);
    if ((entry.exists() || entry.isSymLink()) && (entry.isSymLink() || !staysInside(folder, path)))
        return refuse(error, QStringLiteral("打印模板文件“%1”不在打印模板目录中！").arg(printFile));
    if (error)
        error->clear();
    return path;
}

QString PrintTemplatePath(const QString& printFile, QString* error) {
    if (!isBareFileName(printFile))
        return refuse(error, QStringLiteral("打印模板文件名“%1”无效！").arg(printFile));
    const QDir folder(AppPath(PrintFolderName));
    QString name = printFile;
    if (!QFileInfo::exists(folder.filePath(name)))
        name = findIgnoringCase(folder, printFile);
    if (name.isEmpty())
        return refuse(error, QStringLiteral("打印模板文件“%1”不存在！").arg(printFile));
    const QString path = folder.filePath(name);
    if (!staysInside(folder, path))
        return refuse(error, QStringLiteral("打印模板文件“%1”不在打印模板目录中！").arg(printFile));
    if (error)
        error->clear();
    return path;
}

LoadResult LoadPrintStyleList(db::MemTable& target, PrintStyleList list) {
    for (const auto& l : StyleLists)
        if (l.list == list)
            return LoadQuery(target, QueryMode::AllRows, "pr_printcfg", "printcfgid,stylename", l.order, 0,
                             SqlText(l.condition.toString()));
    return {};
}

LoadResult LoadPrintStylesOfKind(db::MemTable& target, int flag) {
    return LoadQuery(target, QueryMode::AllRows, "pr_printcfg", "*", DEFAULT_STYLES_FIRST "curno asc", 0,
                     SqlText(QStringLiteral(" 1=1 and flag=?"), {flag}));
}
