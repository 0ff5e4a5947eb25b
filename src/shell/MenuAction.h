#pragma once

class QAction;
class QMenu;

// A menu item with its object name.
QAction* NewMenuAction(QMenu* menu, const char* objectName, const char* text);
