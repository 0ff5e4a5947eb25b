#pragma once

#include <QString>

// Right codes: "01" + a three-digit function + a two-digit operation, so "0101002" is
// 送货开单/浏览. The operator's codes are joined by "-" in CurrentRightCodes at login.

// True when the operator is an administrator (role "管理员权限").
bool IsAdministrator();

// True for an administrator, and otherwise when code is exactly one of the operator's codes.
// The empty code grants nothing.
bool HasRight(const QString& code);

// The function and operation names of a right code ("" for a number not in the table).
QString RightFunctionName(const QString& code);
QString RightOperationName(const QString& code);

// Where the refusal tells the administrator to add the right.
enum class RefusalPath {
    StaffDirectory, // "员工目录->员工资料->": commands, note windows, queries, printing, tools
    BaseData,       // "基础数据->员工资料->": buttons of the master-data lists, pickers' add buttons
};

// "操作被阻止！…建议：请联系管理员在<path>" + function + "中添加【" + operation + "】权限！"
QString RefusalText(const QString& functionName, const QString& operationName,
                    RefusalPath path = RefusalPath::StaffDirectory);
// The same, with the names of the code's function and operation.
QString RefusalTextForCode(const QString& code, RefusalPath path = RefusalPath::StaffDirectory);
// The refusal of the administrator-only functions.
QString AdminRefusalText();
// The refusal of resetting an operator's password from the staff list.
QString ResetPasswordRefusalText();
