#pragma once

#include "shell/lists/MasterPagedList.h"

// What the goods list and the batch goods selection share: the goods with their category name, order
// goodsid, the category tree of aa_goodstype (a node lists its sub-categories' goods too) and the goods
// editor with the selected category as the preset of a new goods.
class TGoodsPagedList : public TMasterPagedList {
    Q_OBJECT
public:
    // The tree's menu has a line after "刷新".
    TGoodsPagedList(const Setup& setup, QWidget* parent = nullptr);

    // The goods columns a search looks in, by search item.
    struct SearchItem {
        const char* caption;
        QStringList columns;
    };

protected:
    void OpenEditor(int openMode) override { EditGoods(openMode); }
    // The goods editor over the grid; true when it saved.
    bool EditGoods(int openMode);
    ListSource RowSource() const override;
    SqlCondition TreeCondition(const NODEDATA& node) const override;
    std::function<void(db::MemTable&)> TreeLoader() const override;
    void BuildTree(const db::MemTable& rows) override;
};

// The setup of a goods window on the list frame: rights of "产品目录", the goods table and its key, the tree
// "类别", the state buttons and the captions of the search items.
TMasterPagedList::Setup GoodsListSetup(const QString& gridName,
                                       const QList<TGoodsPagedList::SearchItem>& items);
