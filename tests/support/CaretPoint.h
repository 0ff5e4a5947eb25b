#pragma once

#include <QLineEdit>
#include <QPoint>

namespace kvxtest {

// A point of the line edit whose click puts the caret before the character at this index, null when none.
inline QPoint caretPointBefore(QLineEdit* edit, int index) {
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, y)) == index)
            return QPoint(x, y);
    return {};
}

} // namespace kvxtest
