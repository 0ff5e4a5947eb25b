#include "shell/OperatorLogin.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/PasswordHash.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"

#include <QStringList>

namespace {

const QString WrongLogin = QStringLiteral("操作员或密码有误，请重新输入！");
const QString AdministratorRole = QStringLiteral("管理员权限");
const QString OtherRole = QStringLiteral("其他权限");

QString JoinedRightCodes(db::MemTable& FDM_RightDetail, int staffId) {
    if (!LoadQuery(FDM_RightDetail, QueryMode::AllRows, "xt_authoritydetail", "tablecode", "tablecode asc", 1,
                   SqlText::equals(QStringLiteral("staffid"), staffId))
             .ok)
        throw db::DbError(QStringLiteral("读取操作员权限失败"));
    QStringList codes;
    for (int row = 0; row < FDM_RightDetail.rowCount(); ++row)
        codes << FDM_RightDetail.value(row, 0).toString();
    return codes.join(QLatin1Char('-'));
}

} // namespace

QString CheckLogin(db::MemTable& FDM_Login, const QString& name, const QString& password) {
    LoadQuery(FDM_Login, QueryMode::AllRows, "aa_staff", "*", "name asc,staffid asc", 1,
              SqlText::equals(QStringLiteral("name"), name) && SqlText("loginflag=1 and useflag=0"));
    if (!FDM_Login.isActive())
        return WrongLogin;
    for (int row = 0; row < FDM_Login.rowCount(); ++row) {
        FDM_Login.moveTo(row);
        if (VerifyPassword(FDM_Login.text(QStringLiteral("loginpwd")), password))
            return {};
    }
    return WrongLogin;
}

OperatorValues ReadOperatorValues(db::MemTable& FDM_Login, db::MemTable& FDM_RightDetail) {
    if (FDM_Login.currentRow() < 0)
        throw db::DbError(QStringLiteral("没有登陆的操作员"));
    OperatorValues v;
    v.name = FDM_Login.text(QStringLiteral("name"));
    const bool administrator = FDM_Login.boolean(QStringLiteral("gly_flag"));
    v.roleText = administrator ? AdministratorRole : OtherRole;
    v.staffId = int(FDM_Login.integer(QStringLiteral("staffid")));
    v.departmentName = FDM_Login.text(QStringLiteral("department_name"));
    v.idleMinutes = int(FDM_Login.integer(QStringLiteral("idlemin")));
    v.printPreview = FDM_Login.boolean(QStringLiteral("printpreview"));
    v.printOnSave = FDM_Login.boolean(QStringLiteral("defaultprint"));
    if (!administrator)
        v.rightCodes = JoinedRightCodes(FDM_RightDetail, v.staffId);
    return v;
}

void ApplyOperatorValues(const OperatorValues& values) {
    CurrentOperatorName = values.name;
    CurrentRoleText = values.roleText;
    CurrentStaffId = values.staffId;
    CurrentDepartmentName = values.departmentName;
    CurrentRightCodes = values.rightCodes;
    IdleLockMinutes = values.idleMinutes;
    PrintPreviewFlag = values.printPreview;
    PrintOnSaveDefault = values.printOnSave;
}
