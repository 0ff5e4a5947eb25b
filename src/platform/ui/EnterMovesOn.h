#pragma once

#include <QObject>

class QWidget;

namespace ui {

// Enter in one box moves the focus on to another (a search choice to its search text); owned by the first.
class EnterMovesOn : public QObject {
public:
    EnterMovesOn(QWidget* from, QWidget* to);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_to;
};

} // namespace ui
