#pragma once

#include "goods/GoodsPagedList.h"

class QTabWidget;

// The goods list "产品目录": the goods of aa_goods with their category, page by page, filtered by state,
// category (with its sub-categories) and thirteen searches, with the customer prices of the focused goods
// below; added and changed in the goods editor, deleted with their customer prices, batch-updated
// (category, the eight code-list names, the stopped flag) and exported. A tab of the main window.
class TFrm_AA_GoodsList : public TGoodsPagedList {
    Q_OBJECT
public:
    explicit TFrm_AA_GoodsList(QWidget* parent = nullptr);
    ~TFrm_AA_GoodsList() override;

    QTabWidget* PageControl2;
    ui::GridView* cxGDBTV_D1;
    ui::ActivityIndicator* AID_Detail1; // turns over the prices while they load
    db::MemTable FDM_Detail1;
    QMenu* BatchMenu; // 批量更新
    QAction* N20;     // 更新产品类别
    QAction* N4;      // 更新产品材质
    QAction* N3;      // 更新产品产地
    QAction* N9;      // 更新产品单位
    QAction* N23;     // 更新产品品牌
    QAction* N14;     // 更新产品颜色
    QAction* N5;      // 更新存放仓库
    QAction* N11;     // 更新包装方式
    QAction* N12;     // 更新批准文号
    QAction* N21;     // 更新产品标志

    // The goods whose customer prices are shown (0: none).
    qint64 FocusedGoodsId = 0;

    void N20Click();
    // The batch dialog of a kind (0 .. 7 code lists, -10 the stopped flag), then the update of the ticked
    // goods.
    void BatchUpdateColumn(int kind, const QString& keyColumn);
    // The customer prices of the focused goods, by customer code, loaded on a worker.
    void LoadFocusedPrices();

    // Worker steps.
    void ApplyPriceColumns(const std::shared_ptr<db::MemTable>& config);
    void SetPricesBusy(bool busy);
    // The loaded prices of the goods, shown while it is the focused one.
    void ShowPrices(qint64 goodsId, const std::shared_ptr<db::MemTable>& rows);

protected:
    void OpenEditor(int openMode) override;
    RowWrite RecordDeleter() const override;
    SqlCondition SearchCondition(int item, const QString& text) const override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FocusedRowChanged();
    void StartPriceColumnConfig();
    bool m_pricesStarted = false;
    int m_priceLoads = 0; // price loads running
};

// The main window's "产品目录": the open tab, or a new one.
void ShowGoodsList();
