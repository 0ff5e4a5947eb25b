#pragma once

#include "goods/GoodsSave.h"
#include "shell/lists/MasterEditFrame.h"

#include <QString>

class QCheckBox;
class QTabWidget;
class QTreeWidget;
class QToolButton;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
namespace ui {
class GridView;
class MemoEdit;
class NumberEdit;
class PopupEdit;
} // namespace ui

// The goods editor "产品资料": one record of aa_goods with its customer prices, opened by the goods list,
// the batch selection and the goods picker's "新增". Three tabs: the basic columns with the category tree
// and the eight code lists as pop-ups, the fifteen parameters, and the customer prices (a grid with the
// customer picker in its first column). The goods and every change of its prices are stored by one save
// request; an empty code on insert takes the next number of numbering row 1.
class TFrm_AA_GoodsEdit1 : public TMasterEditFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_GoodsEdit1(QWidget* owner = nullptr);

    // Set by the opener for a new goods.
    qint64 CategoryId = 0;
    QString CategoryName;
    // 1 once any save succeeded.
    int SavedFlag = 0;

    QWidget* Panel_Top;
    QLabel* Label1;
    QLineEdit* Edit1; // 产品名称
    QLabel* Label2;
    QLineEdit* Edit2; // 助记码
    QLabel* Label3;
    QLineEdit* Edit3; // 产品编号
    QLabel* Label4;
    QLineEdit* Edit4; // 规格型号
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // 基本信息
    QWidget* TabSheet2; // 参数信息
    QWidget* TabSheet3; // 客户价格
    QLineEdit* Edit5;   // 原厂编号
    ui::PopupEdit* Box_Goodstype;
    ui::PopupEdit* Box_Texture;
    ui::PopupEdit* Box_Parea;
    ui::PopupEdit* Box_Unit;
    ui::PopupEdit* Box_Brand;
    ui::PopupEdit* Box_Color;
    ui::PopupEdit* Box_Store;
    ui::PopupEdit* Box_Packingtype;
    ui::PopupEdit* Box_Approvalno;
    QLineEdit* Edit6;             // 保质期
    ui::NumberEdit* Edit10;       // 单价1
    ui::NumberEdit* Edit8;        // 单价2
    ui::NumberEdit* Edit9;        // 单价3
    ui::NumberEdit* Edit11;       // 单价4
    ui::NumberEdit* Edit12;       // 单价5
    ui::NumberEdit* Edit13;       // 单价6
    ui::NumberEdit* Edit14;       // 成本价
    ui::NumberEdit* Edit_K;       // 宽
    ui::NumberEdit* Edit_G;       // 高
    ui::NumberEdit* Edit15;       // 单重
    QLineEdit* Edit7;             // 条码
    QList<QLineEdit*> Edit16to21; // 自定义1 .. 自定义6
    ui::MemoEdit* Memo1;
    QCheckBox* CheckBox1;
    QLabel* LB_UpdateLog;
    QList<ui::NumberEdit*> F_Edits; // 参数1 .. 参数15
    QToolButton* SpeedButton1;      // 添加(&I)
    QToolButton* SpeedButton3;      // 删除(&D)
    ui::GridView* cxGDBTV_D1;
    db::MemTable FDM_Detail1;
    ui::ActivityIndicator* AID_Tree;
    ui::ActivityIndicator* AID_Price;
    QWidget* PL_TreeView;
    QTreeWidget* TreeView1;
    QToolButton* SpBtClear;
    QToolButton* SpBtClose;
    QWidget* PL_OneQuery;
    TFrm_AA_OneQuery* Frm_AA_OneQuery1;
    QWidget* PL_TwoQuery;
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1;

    // What the boxes hold now.
    GoodsValues BoxValues() const;
    void ShowGoodsRecord(int mode);
    void Edit1Exit();
    void Edit2Exit();
    // "添加(&I)": a new price row, its customer cell open; "删除(&D)": the focused row, after asking.
    void SpeedButton1Click();
    void SpeedButton3Click();
    // The button Enter goes to from the last box of a tab.
    QPushButton* FirstSaveButton() const;

    // Worker steps.
    void SetTreeBusy(bool busy);
    void SetPriceBusy(bool busy);
    void ShowCategoryTree(const std::shared_ptr<db::MemTable>& rows);
    void ShowPrices(const std::shared_ptr<db::MemTable>& rows);

protected:
    RecordReader RecordLoader() const override;
    void ShowRecord(int mode) override { ShowGoodsRecord(mode); }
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
    bool CheckBeforeSave() override;
    void RecordSaved() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBasicPage();
    void buildParameterPage();
    void buildPricePage();
    void buildPopups();
    void startTreeLoad();
    void startPriceLoad();
    // Ends an edit of the price grid: an open cell is written and the row posted (a row the table refuses
    // is dropped).
    void PostPriceRow();
    // The text boxes by column (the drop-down boxes among them) and the number boxes by column.
    QList<std::pair<QString, QLineEdit*>> m_textBoxes;
    QList<std::pair<QString, ui::NumberEdit*>> m_numberBoxes;
};

// Opens the goods editor "产品资料" modally: openMode 0 for a new goods (the list's and the picker's "新增"),
// 1 for the opener's focused row, without "保存新增(&S)". What it saves is merged into the opener's rows.
// True when at least one save succeeded, also when the operator cancelled afterwards. The opener tests its
// right.
bool OpenGoodsEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                     qint64 presetCategoryId = 0, const QString& presetCategoryName = {});
