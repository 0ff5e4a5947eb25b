#pragma once

#include <QList>
#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QString;
class QToolButton;
class QTreeWidget;
class QWidget;
namespace ui {
class PopupEdit;
}

// The boxes of the master-data editors.

// A right-aligned label with its object name.
QLabel* NewBoxLabel(QWidget* parent, const char* name, const QString& caption);
// A text box with its object name and the column's length.
QLineEdit* NewTextBox(QWidget* parent, const char* name, int maxLength);
// Label and box pairs, two pairs a row.
void AddLabelPairs(QGridLayout* grid, const QList<std::pair<QLabel*, QWidget*>>& pairs);
// An empty initials box takes the pinyin initials of the name box.
void FillInitials(const QLineEdit* nameBox, QLineEdit* initialsBox);
// The category pop-up tree of an editor: the selected node goes into the box (the root empties it) and the
// pop-up closes.
void TakeTreeNode(const QTreeWidget* tree, ui::PopupEdit* box);
// Closes the box's pop-up tree without a choice and keeps the focus in the box.
void CloseTreePopup(ui::PopupEdit* box);
// Lays out an editor's category pop-up (hidden until it drops): the tree over its "清空数据"/"退出" buttons.
void LayOutTreePopup(QWidget* panel, QTreeWidget* tree, QToolButton* clear, QToolButton* close, int width,
                     int height);
// Lays out an editor's picker pop-up (hidden until it drops): the picker filling the panel.
void LayOutPickerPopup(QWidget* panel, QWidget* picker, int width, int height);
