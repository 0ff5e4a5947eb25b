/*
 * Supplies Qt's accessibility system with interfaces for the box and its panel through one
 * factory. The factory knows a box by its class and a panel by a property set on it, as a panel
 * can be any widget. The two interfaces mirror each other: the box lists the open panel as a
 * child, and the panel names the box as its parent.
 */
#include "platform/ui/PopupEditAccessibility.h"

#include "platform/ui/PopupEdit.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QItemSelectionModel>

namespace ui {

const char* const PanelProperty = "kvxPopupPanel";

namespace {

class PopupEditInterface : public QAccessibleWidget {
public:
    explicit PopupEditInterface(PopupEdit* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // As Qt's own combo boxes here: named after what the box shows, else after its caption; the caption
    // itself is the label the box is labelled by.
    QString text(QAccessible::Text t) const override {
        // The value is the shown text even when that is empty; the name then falls back to the
        // base class.
        if (t == QAccessible::Value || (t == QAccessible::Name && !box()->text().isEmpty()))
            return box()->text();
        return QAccessibleWidget::text(t);
    }
    // The open panel comes after the base class's children: with one of those, it has index 1 and
    // the count is 2. child() and indexOfChild() must keep to the same place.
    int childCount() const override { return QAccessibleWidget::childCount() + (openPanel() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (QWidget* panel = openPanel(); panel && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(panel);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (QWidget* panel = openPanel(); panel && child && child->object() == panel)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            box()->dropDown();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    PopupEdit* box() const { return static_cast<PopupEdit*>(widget()); }
    // Null unless the panel is open for this very box, so a shared panel is not listed under the
    // others.
    QWidget* openPanel() const { return box()->isDroppedDown() ? box()->popupPanel() : nullptr; }
};

// A box's panel: while open it lies under the box it opened for, not under the application.
class PopupPanelInterface : public QAccessibleWidget {
public:
    explicit PopupPanelInterface(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QAccessibleInterface* parent() const override {
        if (auto* box = qobject_cast<PopupEdit*>(widget()->parentWidget()))
            return QAccessible::queryAccessibleInterface(box);
        return QAccessibleWidget::parent();
    }
    // Pressing the panel picks the row chosen in its list (the selected one, else the current one), as a
    // double click on that row does.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction())
            return QAccessibleWidget::doAction(name);
        auto* list = widget()->findChild<QAbstractItemView*>();
        if (!list || !list->selectionModel())
            return;
        // selectedRows() holds only rows selected in full, so a selection of single cells falls
        // back to the current index.
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        const QModelIndex row = selected.isEmpty() ? list->currentIndex() : selected.first();
        if (!row.isValid())
            return;
        // Made current first, so that a slot of doubleClicked that reads the current row finds the
        // picked one.
        list->setCurrentIndex(row);
        emit list->doubleClicked(row);
    }
};

// Null leaves an object to the other factories, so ordinary widgets keep their usual interfaces.
QAccessibleInterface* popupEditFactory(const QString&, QObject* object) {
    if (auto* box = qobject_cast<PopupEdit*>(object))
        return new PopupEditInterface(box);
    if (auto* panel = qobject_cast<QWidget*>(object); panel && panel->property(PanelProperty).toBool())
        return new PopupPanelInterface(panel);
    return nullptr;
}

} // namespace

void AnnounceShownText(PopupEdit* box) {
    // Without an active client there is nobody to tell, and the events are not built.
    if (!box || !QAccessible::isActive())
        return;
    // The text serves as both name and value, so a change of it needs both events.
    QAccessibleEvent named(box, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleValueChangeEvent value(box, box->text());
    QAccessible::updateAccessibility(&value);
}

void MarkPopupPanel(QWidget* panel) {
    InstallPopupEditAccessibility();
    if (panel)
        panel->setProperty(PanelProperty, true);
}

void InstallPopupEditAccessibility() {
    // The static is initialised once, so the factory is registered a single time however many
    // boxes and panels call this.
    static const bool installed = [] {
        QAccessible::installFactory(popupEditFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
