#pragma once

#include "core/SaveOutcome.h"
#include "note/CustomerPricePolicy.h"
#include "note/NoteDocument.h"
#include "platform/ui/UnsavedWork.h"
#include "shell/AmountSourceColumns.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
class NoteDocument;
struct NoteSaveResult;
namespace db {
class MemTable;
}
namespace ui {
class ActivityIndicator;
class GridView;
class PopupEdit;
} // namespace ui

// The delivery-note editor: the header boxes, the rows grid built from the operator's column configuration
// "单据查询明细1", the bottom bar with the print style, "打印单据", "新单(&N)", "保存(&S)" and "退出(&C)".
// The note itself is a NoteDocument the boxes are bound to (HeaderBoxes), whose mode is the editor's: 0
// enters new notes one after another, 1 changes the stored note of its key. Its loads and the grid's run on
// workers.
class TFrm_SS_SaleInfo1 : public QFrame, public ui::UnsavedWork {
    Q_OBJECT
    NoteDocument* m_note;

public:
    explicit TFrm_SS_SaleInfo1(QWidget* owner);
    ~TFrm_SS_SaleInfo1() override;

    // --- header ---
    QWidget* Panel1;
    QWidget* GridPanel1;
    QLabel* LB_BillTitle;
    QLabel* Label23;
    QDateEdit* DateTimePicker1;
    QLabel* Label30;
    QLineEdit* Edit1;
    QLabel* Label31;
    QLineEdit* EditOP;
    QLabel* Label1;
    ui::PopupEdit* Box_Company;
    QLabel* Label4;
    QLineEdit* Edit5;
    QLabel* Label5;
    QLineEdit* Edit3;
    QLabel* Label2;
    QLineEdit* Edit4;
    QLabel* Label12;
    QLineEdit* Edit8;
    QLabel* Label13;
    QLineEdit* Edit9;
    QLabel* Label15;
    QLineEdit* Edit10;
    QLabel* Label16;
    ui::PopupEdit* Box_Batchno;
    QLabel* Label20;
    ui::PopupEdit* Box_Deliverytype;
    QLabel* Label21;
    ui::PopupEdit* Box_Carno;
    QLabel* Label3;
    ui::PopupEdit* Box_ZG;
    QLabel* Label6;
    ui::PopupEdit* Box_KJ;
    QLabel* Label7;
    ui::PopupEdit* Box_SKR;
    QLabel* Label19;
    ui::PopupEdit* Box_YWY;
    QLabel* Label18;
    ui::PopupEdit* Box_Department;
    QLabel* Label8;
    ui::PopupEdit* Box_SKFS;
    QLabel* Label9;
    QComboBox* Edit2;

    // --- rows ---
    QWidget* Panel7;
    QToolButton* SpBtAdd;
    QToolButton* SpBtDelete;
    QToolButton* SpdOperator;
    QLabel* LB_Hint;
    QLabel* Label10;
    QWidget* Panel2;
    QToolButton* SpdSelTradeFlag;
    ui::ActivityIndicator* AID_Label;
    ui::ActivityIndicator* AID_Cmmon;
    ui::GridView* cxGDBTV_D1;
    QMenu* DetailPop1;
    QMenu* PopSelTradeFlag;

    // --- bottom bar ---
    QWidget* Panel8;
    QLabel* Label29;
    QComboBox* BoxPrintStyle;
    QLabel* LB_Totals; // the total amount and its capital text
    QWidget* Panel9;
    QPushButton* BitBtn4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    QCheckBox* CheckBox1;

    // --- pickers, each made when its panel first opens ---
    QWidget* PL_OneQuery;
    TFrm_AA_OneQuery* Frm_AA_OneQuery1 = nullptr;
    QWidget* PL_TwoQuery;
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1 = nullptr;
    TFrm_AA_TwoQuery* TwoQuery();
    TFrm_AA_OneQuery* OneQuery();

    // --- the note ---
    NoteDocument& Note() const { return *m_note; }
    db::MemTable& FDM_Detail1; // the note's rows, all ss_saledetail columns, with their change log
    // The customer's discount and price policy on this note; the pickers price rows by it.
    CustomerPricing& Pricing;

    // The stored note the next preparation of a new note copies, header and rows; taken by PrepareBill.
    int CopySaleId = 0;
    int Saved = 0;

    // Prepares a new note, or loads the stored note again when the note is a stored one (mode 1).
    void PrepareBill();
    // Loads the stored note of the key to change it (mode 1).
    void PrepareStoredBill(qint64 saleId);
    // Builds the grid from the column configuration and loads the rows. Rows not saved yet are kept: then
    // only the columns are built again.
    void ReloadBillGrid();
    // As ReloadBillGrid, after `write` has changed the settings of the row computation (an industry
    // template), all under "正在加载数据，请稍候......": `write` runs on the worker first, then the settings
    // are read again and the rows kept are posted again under them. The text `write` returns, when not empty,
    // is shown at the end.
    void ReloadWithNewSettings(std::function<QString()> write);
    void StartCaptionLoad();

    // --- steps the workers hand to the UI thread ---
    void NoteLoaded(bool found);
    void BuildBillGrid(const std::shared_ptr<db::MemTable>& config,
                       const std::shared_ptr<db::MemTable>& allConfig);
    void ApplyHeaderCaptions(const std::shared_ptr<db::MemTable>& config);
    void SetLoadIndicator(bool on);
    void SetCaptionIndicator(bool on);
    void SetWaitVisible(bool show, const QString& text, int focusMode);
    void ShowInfoSync(const QString& text);

    // --- commands ---
    void BitBtn1Click();    // "保存(&S)": the right of the mode, then ValidateAndSaveBill
    void BitBtn4Click();    // "新单(&N)"
    void BitBtn3Click();    // "退出(&C)"
    void SpBtAddClick();    // "添加(&A)": a row with the row defaults, its first cell opened
    void SpBtDeleteClick(); // "删除(&D)": the current row, after "是否确定删除数据？"

    // --- the row menu DetailPop1 and the small controls of the rows area ---
    void N1Click();          // "表格列配置"
    void LB_HintClick();     // the column configuration of the rows grid; the grid is built again on a change
    void N12Click();         // "产品历史价格", only with rows
    void N3Click();          // "新增一行"
    void N4Click();          // "插入一行": SpBtAddClick's row, inserted before the current one
    void N5Click();          // "删除一行"
    void N13Click();         // "删除全部行", after "是否确定删除数据？"
    void N11Click();         // "批量选择产品"
    void N10Click();         // "扫描编号条码"
    void N7Click();          // "导出明细到文件"
    void N8Click();          // "导出发货信息到粘贴板"
    void SpdOperatorClick(); // "其它操作": the row menu under the button
    void Label10Click();     // the calculation help, modal
    // Keeps the print-style box as wide as the customer box.
    void FrameResize();
    // The plain-text shipping note of the open note: sender, receiver, rows and remark.
    QString BuildShippingInfoText() const;
    void ValidateAndSaveBill();
    // The end of a save: refused (all typed stays), or saved (saleId the stored note's key) or unchanged.
    // billCode: the number the note was stored under.
    void SaveFinished(const SaveOutcome& outcome, qint64 saleId, const QString& billCode);
    void PrintSavedBill(qint64 saleId);
    void CloseHostWindow();

    // Appends (or inserts before the current row) a row with the defaults of a new row (goodsid 0, qty 1,
    // price 0, the customer's discount, the tax rate) and posts it. False when no row was added.
    bool AppendDefaultRow(bool insertHere = false);
    // The header boxes and the text column of the note each one shows and edits.
    struct HeaderBox {
        QLineEdit* box;
        const char* column;
    };
    QList<HeaderBox> HeaderBoxes() const;
    // Shows the note's header in the boxes.
    void ShowHeader();
    // Whether closing would lose something typed: a new note with a customer or rows, a stored note whose
    // boxes or rows differ from what was loaded. A row being edited counts.
    bool hasUnsavedWork() const override;
    // True while a load or the save runs.
    bool IsBusy() const { return m_busy > 0; }
    // The host asks before it closes, and the program before it ends:
    // "当前单据尚未保存，是否确定放弃并关闭？" when something typed would be lost; false while a load or the
    // save runs. True when it may close.
    bool confirmDiscard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepareBill(bool newBill, qint64 saleId);
    void ReloadBillGrid(bool keepRows, const QString& waitText, std::function<QString()> first);
    // Whether the rows hold something not saved yet, which a reload keeps.
    bool KeepsRows() const;
    // Adds a default row and opens the editor of its first column.
    void AddRowAndEdit(bool insertHere);
    void ConnectRowMenu();
    // Whether an in-place editor of the rows grid is open.
    bool CellEditorOpen() const;
    // Whether the last row has neither product code nor name (Down does not add a second one).
    bool LastRowBlank() const;
    void BuildHeader();
    void BuildRowsArea();
    void BuildBottomBar();
    void BuildPickers();
    void ConnectPickers();
    void ConnectKeys();
    void BindHeaderBoxes();
    void SetLocked(bool locked);
    void UpdateTotals();
    // The columns the rows' amounts are computed from, shown where the rows need them; not while a cell is
    // typed into (the next change of the rows shows them).
    void ShowAmountSources();
    void LoadRemarkList(QComboBox* box, int typeFlag);
    void FillPrintStyles();
    void BeginWork() { ++m_busy; }
    void EndWork() { --m_busy; }

    std::unique_ptr<class RowsWatch> m_rowsWatch;
    QList<QWidget*> m_enterOrder;
    QTimer m_totalsTimer;
    ui::GridColumnConfig m_rowsLayout; // the rows grid's columns as configured
    AmountSourceColumns m_amountSources;
    int m_busy = 0;
    int m_gridGeneration = 0;
};
