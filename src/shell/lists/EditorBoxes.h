#pragma once

#include <QList>
#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// The boxes of the master-data editors.

// A right-aligned label with its object name.
QLabel* NewBoxLabel(QWidget* parent, const char* name, const QString& caption);
// A text box with its object name and the column's length.
QLineEdit* NewTextBox(QWidget* parent, const char* name, int maxLength);
// Label and box pairs, two pairs a row.
void AddLabelPairs(QGridLayout* grid, const QList<std::pair<QLabel*, QWidget*>>& pairs);
// An empty initials box takes the pinyin initials of the name box.
void FillInitials(const QLineEdit* nameBox, QLineEdit* initialsBox);
// Lays out an editor's picker pop-up (hidden until it drops): the picker filling the panel.
void LayOutPickerPopup(QWidget* panel, QWidget* picker, int width, int height);
