/*
 * Supplies the master list frame with what a goods list needs: the joined goods query, the
 * category tree with its filter, and the goods editor. The frame's virtual methods are overridden
 * here, while a derived list adds its own search. GoodsListSetup builds the settings that a goods
 * window hands to the constructor.
 */
#include "goods/GoodsPagedList.h"

#include "core/AppGlobals.h"
#include "goods/AA_GoodsEdit1.h"

#include <QMenu>
#include <QTreeWidget>

TMasterPagedList::Setup GoodsListSetup(const QString& gridName,
                                       const QList<TGoodsPagedList::SearchItem>& items) {
    QStringList captions;
    for (const TGoodsPagedList::SearchItem& item : items)
        captions << QString::fromUtf8(item.caption);
    return {"008",
            QStringLiteral("aa_goods"),
            QStringLiteral("goodsid"),
            gridName,
            QStringLiteral("类别"),
            {QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("停用")},
            captions};
}

TGoodsPagedList::TGoodsPagedList(const Setup& setup, QWidget* parent) : TMasterPagedList(setup, parent) {
    TreePop1->insertSeparator(MenuItem16);
}

ListSource TGoodsPagedList::RowSource() const {
    return {GoodsJoinFrom, GoodsJoinFields, "goodsid asc"};
}

SqlCondition TGoodsPagedList::TreeCondition(const NODEDATA& node) const {
    // The prefix takes in sub-categories: level code 01 gives 01%, which finds 01 and 0102.
    return SqlText(QStringLiteral("b.levelcode like ?"), {node.levelcode + QLatin1Char('%')});
}

std::function<void(db::MemTable&)> TGoodsPagedList::TreeLoader() const {
    return [](db::MemTable& rows) {
        LoadQuery(rows, QueryMode::AllRows, "aa_goodstype", "*", "tablecode asc", 1, {});
    };
}

void TGoodsPagedList::BuildTree(const db::MemTable& rows) {
    BuildCategoryTree(rows, true, TreeView1, QStringLiteral("goodstypeid"));
}

bool TGoodsPagedList::EditGoods(int openMode) {
    qint64 categoryId = 0;
    QString categoryName;
    // Only open mode 0 gets a preset, and only from a node other than the first top-level one;
    // otherwise key 0 and an empty name go to the editor.
    if (openMode == 0)
        if (const QTreeWidgetItem* node = SelectedTreeNode(); node && node != TreeView1->topLevelItem(0)) {
            const NODEDATA data = NodeData(node);
            categoryId = data.id;
            categoryName = data.name;
        }
    return OpenGoodsEditor(this, cxGDBTV_M, openMode, {}, categoryId, categoryName);
}
