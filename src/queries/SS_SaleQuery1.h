#pragma once

#include "core/LoadQuery.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridColumnConfig.h"
#include "shell/AmountSourceColumns.h"
#include "shell/lists/ListPager.h"

#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
namespace ui {
class ActivityIndicator;
class GridView;
struct CellStyle;
} // namespace ui

// The delivery-note query "单据查询": one page of stored notes at a time (ss_sale, newest first), filtered by
// the date tree and a search, with the rows of the focused note below; both grids from the operator's
// column configurations. The actions on the selected notes (modify, copy, void, unvoid, delete, print,
// export, operation log) are in SS_SaleQuery1Actions.cpp. A tab of the main window.
class TFrm_SS_SaleQuery1 : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_SS_SaleQuery1(QWidget* owner = nullptr);
    ~TFrm_SS_SaleQuery1() override;

    QTreeWidget* TreeView1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton3; // 查询
    QToolButton* SpBtDelete;
    QToolButton* SpeedButton19; // 打印
    QToolButton* SpBtClose;
    ui::GridView* cxGDBTV_M;
    ui::GridView* cxGDBTV_D1;
    ui::ActivityIndicator* AID_Detail1;
    ListPager* Pager;
    db::MemTable FDM_Master1;
    db::MemTable FDM_Detail1;
    QMenu* AutoResfreshPop1;
    QAction* Refresh1; // 刷新
    QAction* N1;       // 作废
    QAction* N2;       // 反作废
    QAction* N7;       // 复制单据
    QAction* N8;       // 修改单据
    QAction* N9;       // 操作日志
    QAction* N12;      // 导出数据
    QAction* N11;      // 导出打印图片
    QAction* N5;       // 表格列配置 of the headers
    QMenu* DetailPop1;
    QAction* MenuItem1; // 表格列配置 of the rows
    QMenu* PM_Print = nullptr;

    enum class BuildMode { Both = 0, Headers = 1, Rows = 2 };

    BuildMode GridBuildMode = BuildMode::Both;
    int FocusedSaleId = 0;
    int PrintStyleId = 0;
    SqlCondition SearchCondition;        // empty: "1=1"
    QStringList MasterFieldList;         // configured columns of the headers, after saleid and billtype
    QStringList DetailFieldList;         // configured columns of the rows, after saleid and saledetailid
    ui::GridColumnConfig m_detailLayout; // the rows grid's columns as configured
    AmountSourceColumns m_amountSources; // and those shown where a note's rows need them
    SqlCondition WhereText;
    bool ListLoaded = false;

    void FormShow();
    void TreeView1Click();
    void ComboBox1Change(int index);
    void SpeedButton3Click();
    void Refresh1Click() { LoadBills(); }
    void cxGDBTV_MSelectionChanged();

    // The search and the selected date node (any node but the root).
    SqlCondition BuildWhereText() const;
    void LoadBills();
    void BuildGridColumns();
    void LoadBillDetails();
    // Reloads the header of the key in its row of the list on a worker, then the rows of the focused note.
    void StartRefreshBillRow(int saleId);
    // The row of the key shows the stored header (a row read by LoadBillRow).
    void ShowBillRow(int saleId, const std::shared_ptr<db::MemTable>& stored);
    // The selected notes, last selected first: their keys and their rows' positions in the view from 1.
    struct SelectedBill {
        int saleid = 0;
        int position = 0;
    };
    QList<SelectedBill> SelectedBills() const;
    int FocusedBillId() const;

    // The actions (SS_SaleQuery1Actions.cpp).
    void N8Click();
    void N7Click();
    void N1Click();
    void N2Click();
    void SpBtDeleteClick();
    void SpeedButton19Click();
    void PrintWithStyle(int printcfgid);
    void N11Click();
    void N12Click();
    void N5Click();
    void MenuItem1Click();
    void N9Click();

    // Worker steps.
    void SetWaitVisible(bool show, const QString& text);
    void SetDetailBusy(bool busy);
    void ApplyColumnConfig(BuildMode mode, const std::shared_ptr<db::MemTable>& headers,
                           const std::shared_ptr<db::MemTable>& rows,
                           const std::shared_ptr<db::MemTable>& allRows);
    void ShowLoadedBills(const std::shared_ptr<db::MemTable>& rows, const LoadResult& result);
    void FinishLoad();
    void ShowBillDetails(int saleId, const std::shared_ptr<db::MemTable>& rows);
    void RemoveBillRow(int saleId);

    // The colours of the header cells and of the rows of voided notes.
    static void CustomDrawBillCell(const QString& field, const QVariant& value, ui::CellStyle& style);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ChangeSelectedBills(int action);
    bool m_started = false;
    int m_detailLoads = 0; // row loads started; only the last one's rows are shown
    // The rows of the page's first note, read with the page and shown when the list focuses it.
    struct PrefetchedRows {
        int saleId = 0;
        std::shared_ptr<db::MemTable> rows;
    };
    PrefetchedRows m_prefetched;
};

// Reads the stored header of the note with the configured columns into the target.
void LoadBillRow(db::MemTable& target, int saleId, const QStringList& masterFields);
// The command "单据查询": brings the open window to the front or opens a new one.
void ShowSaleQuery();
