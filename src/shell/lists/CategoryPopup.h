#pragma once

class QToolButton;
class QTreeWidget;
class QWidget;
namespace ui {
class PopupEdit;
}

// The category pop-up of an editor's category box: the tree in its panel over "清空数据" and "退出".
struct CategoryPopupParts {
    QWidget* panel;
    QTreeWidget* tree;
    QToolButton* clear;
    QToolButton* close;
};

// Lays out the pop-up (hidden until it drops, width x height) under the box and wires it: a double click on
// a node or Enter in the tree takes the selected node into the box (the root "全部" empties it), closes the
// pop-up and gives next the focus; "清空数据" empties the box and closes; "退出" closes without a choice and
// keeps the focus in the box.
void ConnectCategoryPopup(ui::PopupEdit* box, const CategoryPopupParts& parts, QWidget* next, int width,
                          int height);
