#pragma once

#include "shell/lists/MasterEditFrame.h"
#include "masterdata/StaffSave.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class TFrm_AA_OneQuery;
class TRightsGrid;
namespace ui {
class DateBox;
class MemoEdit;
class PopupEdit;
} // namespace ui

// The staff editor "员工资料": one member of aa_staff with the flags that make them an operator, and on the
// tab "权限设置" their rights. The member and the change of their rights are saved in one request, so both
// are written in one transaction or neither. The password is never read or written here.
//
// Only an administrator changes "管理员标志" or grants a right they do not hold themselves; the tab is shown
// to administrators and to operators with right "0102003". No save takes the last active administrator
// who may log in away.
class TFrm_AA_StaffEdit1 : public TMasterEditFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_StaffEdit1(QWidget* owner = nullptr);

    qint64 PresetDepartmentId = 0;
    QString PresetDepartmentName;

    QWidget* Panel_Top;
    QLabel* Label1;
    QLineEdit* Edit1; // 员工姓名
    QLabel* Label2;
    QLineEdit* Edit2; // 助记码
    QLabel* Label3;
    QLineEdit* Edit3; // 员工编号
    QLabel* Label4;
    QLineEdit* Edit4; // 联系电话
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // 基本信息
    QWidget* TabSheet2; // 权限设置
    QLabel* Label5;
    ui::DateBox* Edit_D1; // 出生日期
    QLabel* Label6;
    QComboBox* Box_Sex;
    QLabel* Label7;
    QLineEdit* Edit5; // 籍贯
    QLabel* Label8;
    QComboBox* Box_EDU;
    QLabel* Label9;
    QLineEdit* Edit6; // 专业
    QLabel* Label10;
    QLineEdit* Edit7; // 毕业院校
    QLabel* Label11;
    QLineEdit* Edit8; // 职务
    QLabel* Label12;
    ui::PopupEdit* Box_Department;
    QLabel* Label13;
    ui::DateBox* Edit_D2; // 入职日期
    QLabel* Label14;
    ui::DateBox* Edit_D3; // 离职日期
    QLabel* Label15;
    QLineEdit* Edit9; // 身份证号
    QLabel* Label16;
    QLineEdit* Edit10; // 邮编
    QLabel* Label17;
    QLineEdit* Edit11; // 地址
    QLabel* Label18;
    QLineEdit* Edit12; // 微信
    QLabel* Label19;
    QLineEdit* Edit13; // 邮箱
    QLabel* Label20;
    QLineEdit* Edit14; // QQ
    QLabel* Label21;
    ui::MemoEdit* Memo1;
    QCheckBox* CB_LZ;  // 离职标志
    QCheckBox* CB_DL;  // 登陆标志
    QCheckBox* CB_ZG;  // 主管标志
    QCheckBox* CB_KJ;  // 会计标志
    QCheckBox* CB_SKR; // 收款人标志
    QCheckBox* CB_YWY; // 业务员标志
    QCheckBox* CB_GLY; // 管理员标志
    QLabel* LB_UpdateLog;
    TRightsGrid* StringGrid1;
    ui::ActivityIndicator* AID_Right;
    QWidget* PL_OneQuery;
    TFrm_AA_OneQuery* Frm_AA_OneQuery1;
    // The member's rights rows as loaded, with the record of every change since.
    db::MemTable FDM_Right;

    // What the boxes hold now.
    StaffValues BoxValues() const;
    void ShowStaff(int mode);
    void Edit1Exit();
    void Edit2Exit();
    void Edit9Exit();

    // Worker steps.
    void SetRightsBusy(bool busy);
    void ShowRights(const std::shared_ptr<db::MemTable>& rows);

protected:
    RecordReader RecordLoader() const override;
    void ShowRecord(int mode) override { ShowStaff(mode); }
    SaveJob BuildSave() override;
    QString LabelGridName() const override;
    QList<QWidget*> LabelPanels() const override;
    QList<QWidget*> FocusOrder() const override;
    QLineEdit* NameBox() const override { return Edit1; }
    QLabel* NameLabel() const override { return Label1; }
    QLineEdit* CodeBox() const override { return Edit3; }
    QLabel* CodeLabel() const override { return Label3; }
    void RevealBox(QWidget* box) override;
    void StartOwnLoads() override;
};

// Opens the staff editor modally: openMode 0 a new member (with the preset name and department), 1 the
// opener's focused member, without "保存新增(&S)".
void OpenStaffEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                     qint64 presetDepartmentId = 0, const QString& presetDepartmentName = {});
