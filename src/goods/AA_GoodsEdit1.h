#pragma once

#include <QString>

class QWidget;
namespace ui {
class GridView;
}

// Opens the goods editor "产品资料" modally: openMode 0 for a new goods (the list's and the picker's "新增"),
// 1 for the opener's focused row. What it saves is merged into the opener's rows.
void OpenGoodsEditor(QWidget* owner, ui::GridView* opener, int openMode, const QString& presetName,
                     qint64 presetCategoryId = 0, const QString& presetCategoryName = {});
