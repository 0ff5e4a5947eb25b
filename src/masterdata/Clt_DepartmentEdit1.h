#pragma once

#include "shell/lists/MasterEditFrame.h"

class QCheckBox;

// The department editor "部门资料": one row of aa_department, opened by the department list ("新增",
// "修改") and by the department picker's "新增". Names are unique over all departments, stopped ones
// included; the 单据代号 (billmark) is the prefix the numbering puts before the numbers of the
// department's operators and need not be unique.
class TFrm_Clt_DepartmentEdit1 : public TMasterEditFrame {
    Q_OBJECT
public:
    explicit TFrm_Clt_DepartmentEdit1(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1; // 名称
    QLabel* Label5;
    QLineEdit* Edit5; // 助记码
    QLabel* Label2;
    QLineEdit* Edit2; // 负责人
    QLabel* Label4;
    QLineEdit* Edit4; // 单据代号
    QLabel* Label3;
    QLineEdit* Edit3;     // 备注
    QCheckBox* CheckBox1; // 停用标志

    void ShowDepartment(int mode);

protected:
    RecordReader RecordLoader() const override;
    void ShowRecord(int mode) override { ShowDepartment(mode); }
    SaveJob BuildSave() override;
    QList<QWidget*> FocusOrder() const override;
    QLineEdit* NameBox() const override { return Edit1; }
    QLabel* NameLabel() const override { return Label1; }
    bool AcceptsBlankName() const override { return true; }
    bool LastBoxMovesToButtons() const override { return true; }
};

// Opens the department editor modally: 0 a new department with the preset name, 1 the opener's focused
// department. It merges what it saves into the opener's rows.
void OpenDepartmentEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName = {});
