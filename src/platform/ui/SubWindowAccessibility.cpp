/*
 * Replaces Qt's accessible object for MDI sub-windows through a factory, which hands out a
 * SubWindowInterface that adjusts the name and the state.
 */
#include "platform/ui/SubWindowAccessibility.h"

#include <QAccessibleWidget>
#include <QMdiSubWindow>

namespace ui {

namespace {

class SubWindowInterface : public QAccessibleWidget {
public:
    explicit SubWindowInterface(QMdiSubWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the window wins. Otherwise the title is used without "[*]",
        // Qt's placeholder for the modified mark.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle().remove(QStringLiteral("[*]"));
        return QAccessibleWidget::text(t);
    }
    // The widget's own focus alone (Qt's frame says focused while any control inside it has the focus).
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
};

QAccessibleInterface* subWindowFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<QMdiSubWindow*>(object))
        return new SubWindowInterface(window);
    // Null tells Qt to try its other factories, so other objects keep their usual interfaces.
    return nullptr;
}

} // namespace

void InstallSubWindowAccessibility() {
    // The static's initialiser runs on the first call only, so the factory is registered once.
    static const bool installed = [] {
        QAccessible::installFactory(subWindowFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
