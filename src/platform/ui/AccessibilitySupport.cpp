#include "platform/ui/AccessibilitySupport.h"

#include "platform/ui/ApplicationFilter.h"

#include "platform/ui/CaptionBuddies.h"
#include "platform/ui/CellEditorNames.h"
#include "platform/ui/FocusedButtonEnter.h"
#include "platform/ui/KeyboardContextMenu.h"
#include "platform/ui/PopupEdit.h"
#include "platform/ui/SubWindowAccessibility.h"
#include "platform/ui/TabPageNames.h"
#include "platform/ui/TreeColumnNames.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

namespace {

class AccessibilityFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            // A caption added to a window already shown is paired when it is first shown.
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->parentWidget())
                PairCaptions(label);
            // So is a combo box named in code (a cell's, say), and the line a combo box made editable gets.
            if (qobject_cast<QComboBox*>(watched) || qobject_cast<PopupEdit*>(watched))
                LabelNamedComboBoxes(static_cast<QWidget*>(watched));
            else if (auto* line = qobject_cast<QLineEdit*>(watched))
                if (auto* box = qobject_cast<QComboBox*>(line->parentWidget()))
                    LabelNamedComboBoxes(box);
            break;
        case QEvent::Show:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget))) {
                PairCaptions(widget);
                LabelNamedComboBoxes(widget);
                NameTabPages(widget);
                NameHiddenTreeColumns(widget);
            }
            break;
        case QEvent::FocusIn:
            // A cell editor says which column and row it edits.
            if (auto* widget = qobject_cast<QWidget*>(watched))
                NameCellEditor(widget);
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && widget == QApplication::focusWidget()) {
                if (PressFocusedButton(widget, event))
                    return true;
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
                    if (event->type() == QEvent::ShortcutOverride) {
                        event->accept();
                        return false;
                    }
                    return OpenContextMenuFromKey(widget, key);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallAccessibilitySupport() {
    if (!InstallApplicationFilterOnce<AccessibilityFilter>())
        return;
    InstallSubWindowAccessibility();
}

} // namespace ui
