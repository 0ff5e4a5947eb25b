/*
 * Builds the goods list window: a paged goods grid on top and a grid with the customer prices of
 * the focused goods below it. A focus change runs through FocusedRowChanged, which records the
 * goods in FocusedGoodsId and starts a worker that reads its prices; the result comes back to the
 * window's thread in ShowPrices and is dropped if FocusedGoodsId has moved on. FocusedGoodsId must
 * therefore be set before LoadFocusedPrices is called. The batch menu items ask for a value first
 * and then hand column and value to StartBatchUpdate of the base list.
 */
#include "goods/AA_GoodsList.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "goods/GoodsDelete.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "shell/AA_PatchEdit1.h"
#include "shell/Clt_TreeList.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/Main.h"
#include "shell/MenuAction.h"
#include "shell/PickerFrame.h"
#include "shell/TableCopy.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString Caption = QStringLiteral("产品目录");
const QString PriceGridName = QStringLiteral("产品目录明细1");

// The position in this list is the item number SearchCondition receives, so reordering entries
// changes what a choice searches. For example, item 2 searches a.name and a.namecode. The list is
// built on the first call and shared afterwards.
const QList<TGoodsPagedList::SearchItem>& searchItems() {
    static const QList<TGoodsPagedList::SearchItem> items = {
        {"模糊查询",
         {"a.tablecode", "a.name", "a.namecode", "a.goodsmodal", "a.providerno", "a.texture_name",
          "a.parea_name", "a.unit_name", "a.brand_name", "a.color_name", "a.barcode", "a.remark"}},
        {"按产品编号查询", {"a.tablecode"}},
        {"按产品名称查询", {"a.name", "a.namecode"}},
        {"按规格型号查询", {"a.goodsmodal"}},
        {"按原厂编号查询", {"a.providerno"}},
        {"按材质查询", {"a.texture_name"}},
        {"按产地查询", {"a.parea_name"}},
        {"按单位查询", {"a.unit_name"}},
        {"按品牌查询", {"a.brand_name"}},
        {"按颜色查询", {"a.color_name"}},
        {"按条码查询", {"a.barcode"}},
        {"按备注查询", {"a.remark"}},
    };
    return items;
}

// The code-list batch updates: the menu item, the dialog's kind and the key column the item names.
struct BatchItem {
    const char* objectName;
    const char* caption;
    int kind;
    const char* keyColumn;
};

// The order matters: the constructor assigns the menu actions to N4, N3, N9 and so on by position
// in this table.
constexpr BatchItem CodeListBatches[] = {
    {"N4", "更新产品材质", 0, "textureid"},      {"N3", "更新产品产地", 1, "pareaid"},
    {"N9", "更新产品单位", 2, "unitid"},         {"N23", "更新产品品牌", 3, "brandid"},
    {"N14", "更新产品颜色", 4, "colorid"},       {"N5", "更新存放仓库", 5, "storeid"},
    {"N11", "更新包装方式", 6, "packingtypeid"}, {"N12", "更新批准文号", 7, "approvalnoid"},
};

} // namespace

TFrm_AA_GoodsList::TFrm_AA_GoodsList(QWidget* parent)
    : TGoodsPagedList(GoodsListSetup(QStringLiteral("产品目录主项"), searchItems()), parent),
      PageControl2(new QTabWidget(this)), cxGDBTV_D1(new ui::GridView),
      AID_Detail1(new ui::ActivityIndicator(cxGDBTV_D1)) {
    setObjectName(QStringLiteral("Frm_AA_GoodsList"));
    setWindowTitle(Caption);
    // Closing the window destroys it, so a pointer to it must not be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size of the main window's client area is used once it is known; otherwise a fixed start
    // size applies.
    if (MainClientWidth > 0 && MainClientHeight > 0)
        resize(MainClientWidth, MainClientHeight);
    else
        resize(914, 518);
    setMinimumSize(835, 500);

    // The customer prices of the focused goods under the goods.
    cxGDBTV_D1->setObjectName(QStringLiteral("cxGDBTV_D1"));
    ApplyGridStyles(cxGDBTV_D1);
    cxGDBTV_D1->setTable(&FDM_Detail1);
    cxGDBTV_D1->setEditable(false);
    PageControl2->addTab(cxGDBTV_D1, QStringLiteral("客户价格"));
    AID_Detail1->setObjectName(QStringLiteral("AID_Detail1"));
    AID_Detail1->hide();
    auto* split = new QSplitter(Qt::Vertical, this);
    // The splitter takes the goods grid's place in the layout first. Adding the grid to the
    // splitter beforehand would reparent it out of the layout, leaving nothing to replace.
    layout()->replaceWidget(cxGDBTV_M, split);
    split->addWidget(cxGDBTV_M);
    split->addWidget(PageControl2);
    // Spare height is shared 3 to 1 between goods and prices, and neither pane can be dragged down
    // to nothing.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    // "批量更新" after "刷新", before "导出数据".
    BatchMenu = new QMenu(QStringLiteral("批量更新"), this);
    BatchMenu->setObjectName(QStringLiteral("BatchMenu"));
    N20 = NewMenuAction(BatchMenu, "N20", "更新产品类别");
    BatchMenu->addSeparator();
    QList<QAction*> codeLists;
    for (const BatchItem& item : CodeListBatches) {
        QAction* action = NewMenuAction(BatchMenu, item.objectName, item.caption);
        // The table entry is captured by value; its text pointers refer to string literals, so
        // they stay valid for as long as the menu exists.
        connect(action, &QAction::triggered, this,
                [this, item] { BatchUpdateColumn(item.kind, QLatin1String(item.keyColumn)); });
        codeLists << action;
    }
    // Positions follow CodeListBatches; a new entry in the middle of that table shifts every index
    // after it.
    N4 = codeLists[0];
    N3 = codeLists[1];
    N9 = codeLists[2];
    N23 = codeLists[3];
    N14 = codeLists[4];
    N5 = codeLists[5];
    N11 = codeLists[6];
    N12 = codeLists[7];
    BatchMenu->addSeparator();
    N21 = NewMenuAction(BatchMenu, "N21", "更新产品标志");
    // Both calls insert directly before N8, so the separator added second ends up between the
    // batch menu and N8.
    AutoResfreshPop1->insertMenu(N8, BatchMenu);
    AutoResfreshPop1->insertSeparator(N8);
    connect(N20, &QAction::triggered, this, &TFrm_AA_GoodsList::N20Click);
    // The negative kind makes BatchUpdateColumn write the flag column alone, without a name column
    // beside it.
    connect(N21, &QAction::triggered, this, [this] { BatchUpdateColumn(-10, QStringLiteral("useflag")); });

    connect(cxGDBTV_M->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrm_AA_GoodsList::FocusedRowChanged);
}

TFrm_AA_GoodsList::~TFrm_AA_GoodsList() {
    // The grid is a child widget and is destroyed by the base class, after the member FDM_Detail1
    // is already gone. Detaching the table here keeps the grid from holding a dead pointer in
    // between.
    cxGDBTV_D1->setTable(nullptr);
}

SqlCondition TFrm_AA_GoodsList::SearchCondition(int item, const QString& text) const {
    // An item outside the search list yields an empty condition instead of indexing past the end.
    if (item < 0 || item >= searchItems().size())
        return {};
    return AnyColumnContains(searchItems()[item].columns, text);
}

TMasterListFrame::RowWrite TFrm_AA_GoodsList::RecordDeleter() const {
    // The returned function captures nothing, so it does not depend on the window's state when it
    // runs.
    return [](qint64 id) { return DeleteGoodsWithPrices(id); };
}

// Loads the prices directly instead of through FocusedRowChanged, which would return early because
// the same goods is still focused and its price table is active.
void TFrm_AA_GoodsList::OpenEditor(int openMode) {
    if (!EditGoods(openMode))
        return;
    // The editor merged what it saved into the focused row: its prices are shown again.
    FocusedGoodsId = FocusedKey();
    LoadFocusedPrices();
}

void TFrm_AA_GoodsList::showEvent(QShowEvent* event) {
    TGoodsPagedList::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The flag limits the column set-up to the first real show.
    if (!m_pricesStarted && !event->spontaneous()) {
        m_pricesStarted = true;
        StartPriceColumnConfig();
    }
}

// Loading, deleting and the batch updates change the rows while the window is disabled; the prices follow
// the focused goods once it is enabled again.
void TFrm_AA_GoodsList::changeEvent(QEvent* event) {
    TGoodsPagedList::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled())
        FocusedRowChanged();
}

void TFrm_AA_GoodsList::FocusedRowChanged() {
    if (!isEnabled())
        return;
    const qint64 id = FocusedKey();
    // Nothing is done when the goods is unchanged and its prices are already in the table, or when
    // there is still no goods. The same goods with a closed price table is loaded again.
    if (id == FocusedGoodsId && (id <= 0 || FDM_Detail1.isActive()))
        return;
    FocusedGoodsId = id;
    LoadFocusedPrices();
}

void TFrm_AA_GoodsList::StartPriceColumnConfig() {
    StartWorker(this, [](Worker<TFrm_AA_GoodsList>& w) {
        auto config = std::make_shared<db::MemTable>();
        try {
            LoadGridConfig(*config, PriceGridName, true);
        } catch (const std::exception&) {
            // A configuration that cannot be read is passed on as a closed table, so the failure
            // does not end the worker before ApplyPriceColumns runs.
            config->close();
        }
        w.sync(&TFrm_AA_GoodsList::ApplyPriceColumns, config);
    });
}

void TFrm_AA_GoodsList::ApplyPriceColumns(const std::shared_ptr<db::MemTable>& config) {
    cxGDBTV_D1->setColumnConfig(GridColumnsFromConfig(*config, -1));
}

// The prices load on a worker while AID_Detail1 turns; what comes back is shown only while its goods is
// still the focused one, so a quick walk down the list ends on the prices of the row it stops on.
void TFrm_AA_GoodsList::LoadFocusedPrices() {
    // Without a focused goods the table is closed at once, so the prices of the previous goods do
    // not stay visible.
    if (FocusedGoodsId <= 0) {
        FDM_Detail1.close();
        return;
    }
    // The id is copied when the worker starts, because FocusedGoodsId may change while the query
    // runs. The same copy travels to ShowPrices for the comparison there.
    StartWorker(this, [goodsId = FocusedGoodsId](Worker<TFrm_AA_GoodsList>& w) {
        const auto busy = w.during([](TFrm_AA_GoodsList& l) { l.SetPricesBusy(true); },
                                   [](TFrm_AA_GoodsList& l) { l.SetPricesBusy(false); });
        auto rows = std::make_shared<db::MemTable>();
        LoadQuery(*rows, QueryMode::AllRows, GoodsPriceJoinFrom, GoodsPriceJoinFields, "b.tablecode asc", 1,
                  SqlText::equals(QStringLiteral("a.goodsid"), goodsId));
        w.sync(&TFrm_AA_GoodsList::ShowPrices, goodsId, rows);
    });
}

void TFrm_AA_GoodsList::SetPricesBusy(bool busy) {
    // Loads can overlap, so they are counted. With two running the count is 2; the first to finish
    // brings it to 1 and the indicator keeps turning, the second brings it to 0 and hides it.
    m_priceLoads += busy ? 1 : -1;
    // Centred on every call, since the grid may have been resized since the last load.
    AID_Detail1->move((cxGDBTV_D1->width() - AID_Detail1->width()) / 2,
                      (cxGDBTV_D1->height() - AID_Detail1->height()) / 2);
    AID_Detail1->raise();
    ShowActivityIndicator(AID_Detail1, m_priceLoads > 0);
}

void TFrm_AA_GoodsList::ShowPrices(qint64 goodsId, const std::shared_ptr<db::MemTable>& rows) {
    // If the focus went from goods 7 to goods 9, the rows for 7 arrive while FocusedGoodsId is 9
    // and are ignored. Accepted rows are copied into FDM_Detail1, the table the grid is bound to.
    if (goodsId == FocusedGoodsId)
        CopyMemTable(*rows, FDM_Detail1);
}

void TFrm_AA_GoodsList::BatchUpdateColumn(int kind, const QString& keyColumn) {
    // The right and the presence of rows are checked before the dialog opens, so the operator is
    // not asked for a value that cannot be applied.
    if (!CheckListRight("04") || !FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    const PatchChoice choice = AskPatchValue(this, kind);
    if (!choice.chosen())
        return;
    // A code-list kind writes two columns, the key and the name that goes with it, so that both
    // stay in step. A negative kind has only its own column, hence the empty name column.
    if (kind >= 0)
        StartBatchUpdate({keyColumn, choice.value, choice.nameColumn, choice.text, true});
    else
        StartBatchUpdate({keyColumn, choice.value, {}, choice.text, false});
}

void TFrm_AA_GoodsList::N20Click() {
    if (!CheckListRight("04") || !FDM_Master1.isActive() || FDM_Master1.isEmpty())
        return;
    const PickedCategory picked = PickCategory(this, QStringLiteral("aa_goodstype"),
                                               QStringLiteral("goodstypeid"), QStringLiteral("产品分类"));
    if (!picked.picked)
        return;
    // The root "全部" stands for no category.
    const bool none = picked.node.id <= 0;
    // Picking the root writes key 0 and an empty name, which clears the category of the goods
    // being updated.
    StartBatchUpdate({QStringLiteral("goodstypeid"), none ? 0 : picked.node.id,
                      QStringLiteral("by_goodstype"), none ? QString() : picked.node.name, false});
}

void ShowGoodsList() {
    // Does nothing while there is no main window to hold the tab.
    if (!Frm_Main)
        return;
    Frm_Main->OpenTabWindow(Caption, [](TFrm_Main&) { return new TFrm_AA_GoodsList; });
}
