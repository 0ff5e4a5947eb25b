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
