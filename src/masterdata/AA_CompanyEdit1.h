#pragma once

#include "masterdata/CustomerSave.h"
#include "shell/lists/MasterEditFrame.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class QTreeWidget;
class QToolButton;
class TFrm_AA_OneQuery;
namespace ui {
class MemoEdit;
class NumberEdit;
class PopupEdit;
} // namespace ui

// The customer editor "客户资料": one record of aa_company, opened by the customer list ("新增", "修改")
// and by the customer picker's "新增". The category comes from a pop-up tree, the region from the
// one-column picker of aa_carea; an empty code on insert takes the next number of numbering row 2.
class TFrm_AA_CompanyEdit1 : public TMasterEditFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_CompanyEdit1(QWidget* owner = nullptr);

    qint64 PresetCategoryId = 0;
    QString PresetCategoryName;

    QWidget* Panel_Top;
    QLabel* Label11;
    QLineEdit* Edit1; // 客户名称
    QLabel* Label14;
    QLineEdit* Edit2; // 助记码
    QLabel* Label1;
    QLineEdit* Edit3; // 客户编号
    QLabel* Label2;
    QLineEdit* Edit4; // 联系电话
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // 基本信息
    QLabel* Label3;
    ui::PopupEdit* Box_Goodstype; // 类别
    QLabel* Label4;
    QLineEdit* Edit5; // 联系人
    QLabel* Label5;
    QLineEdit* Edit6; // 微信
    QLabel* Label6;
    QLineEdit* Edit7; // 邮编
    QLabel* Label7;
    QLineEdit* Edit8; // 地址
    QLabel* Label9;
    QLineEdit* Edit9; // 网址
    QLabel* Label10;
    QLineEdit* Edit10; // 邮箱
    QLabel* Label12;
    QLineEdit* Edit11; // QQ
    QLabel* Label8;
    ui::PopupEdit* Box_Carea; // 客户区域
    QLabel* Label13;
    ui::NumberEdit* Edit12; // 折扣
    QLabel* Label15;
    QComboBox* Box_Useprice;
    QLabel* Label21;
    ui::MemoEdit* Memo1;
    QCheckBox* CheckBox1;
    QLabel* LB_UpdateLog;
    ui::ActivityIndicator* AID_Tree;
    QWidget* PL_TreeView;
    QTreeWidget* TreeView1;
    QToolButton* SpBtClear;
    QToolButton* SpBtClose;
    QWidget* PL_OneQuery;
    TFrm_AA_OneQuery* Frm_AA_OneQuery1;

    // What the boxes hold now.
    CustomerValues BoxValues() const;
    void ShowCustomer(int mode);
    void Edit1Exit();
    void Edit2Exit();

    // Worker steps.
    void SetTreeBusy(bool busy);
    void ShowCategoryTree(const std::shared_ptr<db::MemTable>& rows);

protected:
    RecordReader RecordLoader() const override;
    void ShowRecord(int mode) override { ShowCustomer(mode); }
    SaveJob BuildSave() override;
    QString LabelGridName() const override;
    QList<QWidget*> LabelPanels() const override;
    QList<QWidget*> FocusOrder() const override;
    QLineEdit* NameBox() const override { return Edit1; }
    QLabel* NameLabel() const override { return Label11; }
    QLineEdit* CodeBox() const override { return Edit3; }
    QLabel* CodeLabel() const override { return Label1; }
    void RevealBox(QWidget* box) override;
    void StartOwnLoads() override;
};

// Opens the customer editor for a new customer, modally (the list's "新增" and the picker's "新增").
void OpenCustomerEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                        qint64 presetCategoryId = 0, const QString& presetCategoryName = {});
