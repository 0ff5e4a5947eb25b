// The windows as an assistive client reads them: every object that takes the focus and every button has a
// name, by its own or by the label it is labelled by, and two grids of one window have names that tell them
// apart.
#include "EveryWindow.h"

#include "platform/ui/GridView.h"

#include <QAccessible>
#include <QSet>
#include <functional>

namespace {

class AccessibleNames : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (!node)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

QString spokenName(QAccessibleInterface* node) {
    const auto labels = node->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name);
    return node->text(QAccessible::Name);
}

// The widget by its class and the object names above it, for the failure.
QString pathOf(const QWidget* widget) {
    QStringList names;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty())
            names.prepend(w->objectName());
    return names.join(u'/') + QStringLiteral("(") + QString::fromLatin1(widget->metaObject()->className()) +
           QStringLiteral(")");
}

void AccessibleNames::look(QWidget* window) {
    QStringList unnamed;
    QStringList gridNames;
    walk(QAccessible::queryAccessibleInterface(window->window()), [&](QAccessibleInterface* node) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        // What takes the focus, and every button a pointer presses.
        if (!widget || !widget->isVisible() ||
            !(node->state().focusable || node->role() == QAccessible::Button))
            return;
        // The cells of a grid and the line inside a box are named by their grid and box.
        const QAccessibleInterface* parent = node->parent();
        if (parent && (parent->object() == node->object() || parent->role() == QAccessible::ComboBox ||
                       parent->role() == QAccessible::SpinBox))
            return;
        if (spokenName(node).trimmed().isEmpty())
            unnamed << pathOf(widget);
        if (qobject_cast<ui::GridView*>(widget))
            gridNames << node->text(QAccessible::Name);
    });
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QSet<QString>(gridNames.begin(), gridNames.end()).size(), gridNames.size())
        << gridNames.join(QStringLiteral(", ")).toStdString();
}

TEST_P(AccessibleNames, everyFocusableObjectHasANameAndTwoGridsDiffer) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, AccessibleNames, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
