#pragma once

#include "shell/lists/MasterPagedList.h"

// The staff list "员工目录": the members of aa_staff page by page, filtered by department, state (在职,
// 离职) and a search; added and changed in the staff editor, deleted (never the operator's own row nor the
// last active administrator who may log in) and exported. An administrator resets a member's login
// password to the empty one. A tab of the main window.
class TFrm_Clt_StaffList : public TMasterPagedList {
    Q_OBJECT
public:
    explicit TFrm_Clt_StaffList(QWidget* parent = nullptr);

    QAction* N3; // 重置密码
    // "staffid" and the configured columns the load selects.
    QStringList SelectColumns;

    // "重置密码": the focused member's password becomes empty, after the question.
    void N3Click();

    // Worker steps.
    void ShowResetResult(const QString& result);

protected:
    void OpenEditor(int openMode) override;
    ListSource RowSource() const override;
    SqlCondition SearchCondition(int item, const QString& text) const override;
    SqlCondition TreeCondition(const NODEDATA& node) const override;
    std::function<void(db::MemTable&)> TreeLoader() const override;
    void BuildTree(const db::MemTable& rows) override;
    void BuildColumns(const db::MemTable& config) override;
    RowWrite RecordDeleter() const override;
};

// The main window's "员工目录": the open tab, or a new one.
void ShowStaffList();
