#pragma once

#include <QList>

class QWidget;

// Enter (or the keypad's Enter) in each widget of the chain moves the focus to the next one; the last
// widget of the chain only receives the focus. The filter lives as long as the first widget.
void EnterMovesFocus(const QList<QWidget*>& chain);
