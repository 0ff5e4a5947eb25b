#include "core/Rights.h"

#include "core/AppGlobals.h"

#include <QHash>

namespace {

const QHash<QString, QString>& FunctionNames() {
    static const QHash<QString, QString> names = {
        {"001", "系统字典"},     {"002", "部门目录"},     {"003", "员工目录"},   {"004", "客户分类"},
        {"005", "客户目录"},     {"006", "导入客户"},     {"007", "产品分类"},   {"008", "产品目录"},
        {"009", "导入产品"},     {"010", "送货开单"},     {"011", "导入送货单"}, {"012", "单据查询"},
        {"013", "单据明细统计"}, {"014", "单据汇总统计"}, {"015", "打印配置"},   {"016", "备份数据"},
        {"017", "数据恢复"},     {"018", "数据压缩"},     {"019", "表格列配置"}, {"020", "权限设置"},
    };
    return names;
}

const QHash<QString, QString>& OperationNames() {
    static const QHash<QString, QString> names = {
        {"02", "浏览"}, {"03", "新增"}, {"04", "修改"}, {"05", "删除"},
        {"06", "导出"}, {"07", "打印"}, {"08", "作废"}, {"09", "反作废"},
    };
    return names;
}

QString BlockedPrefix() {
    return QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");
}

} // namespace

bool IsAdministrator() {
    return CurrentRoleText.contains(QStringLiteral("管理员权限"));
}

bool HasRight(const QString& code) {
    if (IsAdministrator())
        return true;
    return !code.isEmpty() && CurrentRightCodes.split(QLatin1Char('-')).contains(code);
}

QString RightFunctionName(const QString& code) {
    return code.size() == 7 ? FunctionNames().value(code.mid(2, 3)) : QString();
}

QString RightOperationName(const QString& code) {
    return code.size() == 7 ? OperationNames().value(code.mid(5, 2)) : QString();
}

QString RefusalText(const QString& functionName, const QString& operationName, RefusalPath path) {
    const QString where = path == RefusalPath::BaseData ? QStringLiteral("基础数据->员工资料->")
                                                        : QStringLiteral("员工目录->员工资料->");
    return BlockedPrefix() + QStringLiteral("请联系管理员在") + where + functionName +
           QStringLiteral("中添加【") + operationName + QStringLiteral("】权限！");
}

QString RefusalTextForCode(const QString& code, RefusalPath path) {
    return RefusalText(RightFunctionName(code), RightOperationName(code), path);
}

QString AdminRefusalText() {
    return BlockedPrefix() + QStringLiteral("请联系管理员在基础数据->员工目录->员工资料中勾选管理员标志！");
}

QString ResetPasswordRefusalText() {
    return BlockedPrefix() + QStringLiteral("增加管理员权限！");
}
