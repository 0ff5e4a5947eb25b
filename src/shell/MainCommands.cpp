#include "shell/MainCommands.h"

#include "core/Rights.h"
#include "core/ui/Messages.h"
#include "shell/Main.h"

#include <QHash>

namespace {

using C = CommandCheck;
using M = TFrm_Main;

const char* const BaseData = "基础数据";
const char* const Business = "业务";
const char* const Tools = "工具";
const char* const Windows = "窗口";
const char* const Help = "帮助";

// name, caption, tab, group, check, right, shell handler, glyph, shortcut
const QList<MainCommand> Commands = {
    {"B_B_BaseList", "系统字典", BaseData, 1, C::Right, "0100102", nullptr, "典", nullptr},
    {"B_B_DepartmentList", "部门目录", BaseData, 2, C::Right, "0100202", nullptr, "部", nullptr},
    {"B_B_StaffList", "员工目录", BaseData, 2, C::Right, "0100302", nullptr, "员", nullptr},
    {"B_B_CustomerType", "客户分类", BaseData, 3, C::Right, "0100402", &M::B_B_CustomerTypeClick, "类",
     nullptr},
    {"B_B_CustomerList", "客户目录", BaseData, 3, C::Right, "0100502", nullptr, "客", nullptr},
    {"B_B_CustomerInput", "导入客户", BaseData, 3, C::Right, "0100603", nullptr, "入", nullptr},
    {"B_B_GoodsType", "产品分类", BaseData, 4, C::Right, "0100702", &M::B_B_GoodsTypeClick, "类", nullptr},
    {"B_B_GoodsList", "产品目录", BaseData, 4, C::Right, "0100802", nullptr, "品", nullptr},
    {"B_B_Input_Goods", "导入产品", BaseData, 4, C::Right, "0100903", nullptr, "入", nullptr},
    {"B_B_Close1", "退出系统", BaseData, 5, C::None, nullptr, &M::B_B_Close1Click, "退", nullptr},
    {"B_Y_NewShd", "送货开单", Business, 1, C::Right, "0101002", nullptr, "开", nullptr},
    {"B_Y_Input_Bill", "批量导入送货单", Business, 1, C::Right, "0101103", nullptr, "导", nullptr},
    {"B_Y_BillCx", "单据查询", Business, 2, C::Right, "0101202", nullptr, "查", nullptr},
    {"B_Y_BillMxTj", "单据明细统计", Business, 3, C::Right, "0101302", nullptr, "明", nullptr},
    {"B_Y_BillHzTj", "单据汇总统计", Business, 3, C::Right, "0101402", nullptr, "汇", nullptr},
    {"B_T_Wdsz", "我的设置", Tools, 1, C::None, nullptr, nullptr, "我", nullptr},
    {"B_T_Dypz", "打印配置", Tools, 1, C::Right, "0101502", nullptr, "印", nullptr},
    {"B_T_Bfpz", "备份配置", Tools, 2, C::Administrator, nullptr, nullptr, "配", nullptr},
    {"B_T_Bfrz", "备份日志", Tools, 2, C::Administrator, nullptr, nullptr, "志", nullptr},
    {"B_T_Sdbf", "手动备份", Tools, 2, C::Right, "0101603", nullptr, "备", nullptr},
    {"B_T_Hfsj", "恢复数据", Tools, 2, C::Right, "0101703", nullptr, "恢", nullptr},
    {"B_T_Yssj", "压缩数据", Tools, 2, C::Right, "0101803", nullptr, "压", nullptr},
    {"B_T_Sxzjz", "刷新主键值", Tools, 3, C::None, nullptr, &M::B_T_SxzjzClick, "键", nullptr},
    {"B_T_Sxspm", "刷新首拼码", Tools, 3, C::None, nullptr, &M::B_T_SxspmClick, "拼", nullptr},
    {"B_T_Sxdnsj", "刷新电脑时间", Tools, 3, C::None, nullptr, &M::B_T_SxdnsjClick, "时", nullptr},
    {"B_T_Azml", "安装目录", Tools, 4, C::None, nullptr, &M::B_T_AzmlClick, "目", nullptr},
    {"B_T_Cwrz", "错误日志", Tools, 4, C::None, nullptr, &M::B_T_CwrzClick, "错", nullptr},
    {"B_T_Jsq", "计算器", Tools, 4, C::None, nullptr, &M::B_T_JsqClick, "算", nullptr},
    {"B_C_Cd", "层叠", Windows, 1, C::None, nullptr, &M::B_C_CdClick, "叠", nullptr},
    {"B_C_Pp", "平铺", Windows, 1, C::None, nullptr, &M::B_C_PpClick, "铺", nullptr},
    {"B_C_Pltb", "排列图标", Windows, 1, C::None, nullptr, &M::B_C_PltbClick, "列", nullptr},
    {"B_C_Qbgb", "全部关闭", Windows, 1, C::None, nullptr, &M::B_C_QbgbClick, "关", nullptr},
    {"B_C_Qbzxh", "全部最小化", Windows, 1, C::None, nullptr, &M::B_C_QbzxhClick, "小", nullptr},
    {"B_M_Update", "在线升级", Help, 1, C::None, nullptr, nullptr, "升", nullptr},
    {"B_M_Updatelog", "升级日志", Help, 1, C::None, nullptr, nullptr, "志", nullptr},
    {"B_M_Zswj", "使用说明", Help, 1, C::None, nullptr, &M::B_M_ZswjClick, "书", nullptr},
    {"B_M_URL", "官方网站", Help, 2, C::None, nullptr, &M::B_M_URLClick, "网", nullptr},
    {"B_M_About", "关于我们", Help, 3, C::None, nullptr, &M::B_M_AboutClick, "关", nullptr},
    {"B_S_ConCfg", "公司信息", nullptr, 1, C::Administrator, nullptr, nullptr, "司", nullptr},
    {"B_S_SysSet", "系统设置", nullptr, 2, C::Administrator, nullptr, nullptr, "设", nullptr},
    {"B_S_SysLog", "系统日志", nullptr, 2, C::Administrator, nullptr, nullptr, "志", nullptr},
    {"B_S_EditMyPWD", "更改登陆密码", nullptr, 3, C::None, nullptr, nullptr, "密", nullptr},
    {"B_S_ChangeOP", "更换操作员", nullptr, 3, C::None, nullptr, &M::B_S_ChangeOPClick, "换", nullptr},
    {"B_S_Lock", "离开锁定", nullptr, 3, C::None, nullptr, &M::B_S_LockClick, "锁", "F12"},
    {"B_S_Close2", "退出系统", nullptr, 4, C::None, nullptr, &M::B_S_Close2Click, "退", nullptr},
};

QHash<QString, CommandHandler>& RegisteredHandlers() {
    static QHash<QString, CommandHandler> handlers;
    return handlers;
}

bool PassesCheck(const MainCommand& command) {
    switch (command.check) {
    case CommandCheck::Right:
        if (HasRight(QString::fromLatin1(command.rightCode)))
            return true;
        ShowInfo(RefusalTextForCode(QString::fromLatin1(command.rightCode)));
        return false;
    case CommandCheck::Administrator:
        if (IsAdministrator())
            return true;
        ShowInfo(AdminRefusalText());
        return false;
    case CommandCheck::None:
        break;
    }
    return true;
}

} // namespace

const QList<MainCommand>& MainCommands() {
    return Commands;
}

const MainCommand* FindMainCommand(const QString& name) {
    for (const MainCommand& command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

void SetCommandHandler(const QString& name, CommandHandler handler) {
    if (handler)
        RegisteredHandlers().insert(name, std::move(handler));
    else
        RegisteredHandlers().remove(name);
}

CommandHandler CommandHandlerOf(const QString& name) {
    if (const CommandHandler registered = RegisteredHandlers().value(name))
        return registered;
    const MainCommand* command = FindMainCommand(name);
    if (!command || !command->click)
        return {};
    return [click = command->click](TFrm_Main& main) { (main.*click)(); };
}

bool CommandAvailable(const QString& name) {
    return bool(CommandHandlerOf(name));
}

bool RunMainCommand(TFrm_Main& main, const QString& name) {
    const MainCommand* command = FindMainCommand(name);
    const CommandHandler handler = CommandHandlerOf(name);
    if (!command || !handler || !PassesCheck(*command))
        return false;
    handler(main);
    return true;
}
