#pragma once

#include <QList>

class QAbstractButton;
class QAction;
class QMenu;

// Puts the window's command buttons (新增, 修改, 删除, 打印 …) at the top of a grid's row menu, so that the
// keyboard (the Menu key, Shift+F10) reaches them from the row too. Each item presses its button; it is
// shown while its button is shown in the window and enabled while the button is. Returns the items put
// in, with the separator after them.
QList<QAction*> OfferCommandsInRowMenu(QMenu* menu, const QList<QAbstractButton*>& buttons);
