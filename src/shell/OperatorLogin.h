#pragma once

#include <QString>

namespace db {
class MemTable;
}

// What a successful login puts into the process-wide operator values, read whole before any of them
// changes, so a failed read leaves the previous operator's values untouched and a successful one
// replaces all of them.
struct OperatorValues {
    QString name;
    QString roleText; // "管理员权限" or "其他权限"
    int staffId = 0;
    QString departmentName;
    QString rightCodes; // ascending, joined by "-"; empty for an administrator
    int idleMinutes = 0;
    bool printPreview = false;
    bool printOnSave = false;
};

// Loads the active operators of the name who may log in (loginflag 1, useflag 0) into FDM_Login and
// checks the typed password in the program against each one's stored hash: "" with FDM_Login on the
// matching row, or "操作员或密码有误，请重新输入！" (also when the query fails). An empty or missing
// stored password accepts only an empty input.
QString CheckLogin(db::MemTable& FDM_Login, const QString& name, const QString& password);

// The operator values of FDM_Login's current row, with the right codes loaded into FDM_RightDetail for an
// operator who is no administrator. Throws when a value cannot be read.
OperatorValues ReadOperatorValues(db::MemTable& FDM_Login, db::MemTable& FDM_RightDetail);

// Sets CurrentOperatorName, CurrentRoleText, CurrentStaffId, CurrentDepartmentName, CurrentRightCodes,
// IdleLockMinutes, PrintPreviewFlag and PrintOnSaveDefault. On the UI thread.
void ApplyOperatorValues(const OperatorValues& values);
