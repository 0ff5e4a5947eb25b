#pragma once

#include <QList>

class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

// Keeps the widget at least 835 wide and 500 high; for the resize handlers.
void EnforceMinSize(QWidget* widget);

// Sizes a dialog to three quarters of the main window's client area (MainClientWidth and
// MainClientHeight, each divided by 4 first, whole numbers), at least 835 by 500 as EnforceMinSize keeps
// it; for the dialogs' show handlers, before QDialog::showEvent, which centres the dialog over its parent
// at the size it then has.
void SizeToMainArea(QWidget* widget);

// Moves a window to the centre of the desktop (the primary screen's free area).
void CentreOnDesktop(QWidget* window);

// Pops the menu up with its top-left corner at the widget's bottom-left corner.
void PopupBelow(QWidget* widget, QMenu* menu);

// Opens the user manual "使用说明.CHM", else "使用说明.doc", of the program folder; without either
// it says "使用说明文件不存在！".
void OpenManual();

// A row of dialog buttons at the right end, none of them taking Enter as the default button.
QHBoxLayout* NewButtonRow(const QList<QPushButton*>& buttons);
