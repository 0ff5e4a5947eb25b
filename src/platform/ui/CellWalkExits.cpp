#include "platform/ui/CellWalkExits.h"

#include "platform/ui/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace ui {

namespace {

// The view whose viewport holds the widget (a cell editor or a part of one), or the view itself.
QAbstractItemView* viewOf(QWidget* widget, QWidget** editor) {
    *editor = nullptr;
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
        QWidget* up = w->parentWidget();
        auto* view = up ? qobject_cast<QAbstractItemView*>(up->parentWidget()) : nullptr;
        if (view && view->viewport() == up) {
            *editor = w;
            return view;
        }
    }
    return nullptr;
}

// The logical section shown last (or first) in the header, -1 when none is shown.
int edgeSection(const QHeaderView* header, bool last) {
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        const int logical = header->logicalIndex(last ? count - 1 - i : i);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// Whether Tab (forward) or Shift+Tab goes past the view's last (first) cell, where the table wraps round.
bool atEdge(const QAbstractItemView* view, bool forward) {
    const QModelIndex current = view->currentIndex();
    const auto* table = qobject_cast<const QTableView*>(view);
    if (!current.isValid() || !table)
        return true;
    const int row = edgeSection(table->verticalHeader(), forward);
    const int column = edgeSection(table->horizontalHeader(), forward);
    if (current.row() != row)
        return false;
    if (!forward)
        return current.column() == column;
    const int span = std::max(1, table->columnSpan(current.row(), current.column()));
    return table->horizontalHeader()->visualIndex(column) <=
           table->horizontalHeader()->visualIndex(current.column()) + span - 1;
}

bool walksCells(const QAbstractItemView* view) {
    return view->tabKeyNavigation() && view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Moves the focus from the view to the window's next (or previous) control, as Tab does from a control
// that takes no Tab of its own. An open editor keeps its text and closes first.
void leave(QAbstractItemView* view, QWidget* editor, bool forward) {
    if (editor) {
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    const bool walking = view->tabKeyNavigation();
    view->setTabKeyNavigation(false);
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    QApplication::sendEvent(view, &tab);
    view->setTabKeyNavigation(walking);
}

class CellWalkFilter : public QObject {
public:
    using QObject::QObject;

    void goFirst() {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A tabbed area takes Ctrl+Tab from every widget once it is shown: this rule goes before it.
        if (event->type() == QEvent::Show && qobject_cast<QMdiArea*>(watched)) {
            QTimer::singleShot(0, this, &CellWalkFilter::goFirst);
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool backward = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const bool plainTab = tab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
        const bool exitKey = (tab && (mods & ~Qt::ShiftModifier) == Qt::ControlModifier) ||
                             (key->key() == Qt::Key_F6 && (mods & ~Qt::ShiftModifier) == Qt::NoModifier);
        if (!plainTab && !exitKey)
            return false;
        QWidget* editor = nullptr;
        QAbstractItemView* view = viewOf(widget, &editor);
        if (!view || !view->tabKeyNavigation())
            return false;
        const bool out = exitKey || !walksCells(view) || atEdge(view, !backward);
        if (!out)
            return false;
        // The key is this rule's: no shortcut takes it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        leave(view, editor, !backward);
        return true;
    }
};

} // namespace

void InstallCellWalkExits() {
    InstallApplicationFilterOnce<CellWalkFilter>();
}

} // namespace ui
