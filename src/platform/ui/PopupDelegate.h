#pragma once

#include "platform/ui/TextDelegate.h"

#include <QLineEdit>
#include <functional>

class QAction;

namespace ui {

// The editor of a pop-up column: a line of text with a drop-down button; the button or the Down key asks
// for the column's pop-up panel.
class PopupLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PopupLineEdit(QWidget* parent = nullptr);

    // The drop-down button at the right end.
    QAction* openAction() const { return m_open; }

signals:
    void popupRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* m_open;
};

// Gives the focus to the shown panel's focus widget, or else to its first child that takes the focus.
void focusPopupPanel(QWidget* panel);

// Editor kind 5: text with a pop-up picker. `opener` is told which editor asks for its panel.
class PopupDelegate : public TextDelegate {
    Q_OBJECT
public:
    using Opener = std::function<void(PopupLineEdit* editor, const QModelIndex& index)>;
    PopupDelegate(Opener opener, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    Opener m_opener;
};

} // namespace ui
