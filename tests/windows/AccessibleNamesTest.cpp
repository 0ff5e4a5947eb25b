// The windows as an assistive client reads them: every object that takes the focus and every button has a
// name, by its own or by the label it is labelled by, the line inside an editable combo box too; a box is
// told by its caption, not by the value it holds nor by the tab page it lies on; and two grids, trees or
// lists of one window have names that tell them apart.
#include "EveryWindow.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QSet>
#include <QTabWidget>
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

// What an assistive client on Linux tells the object by: its name, else the label it is labelled by; for a
// combo box, whose name Qt makes its current value there, the label alone.
QString spokenName(QAccessibleInterface* node) {
    const auto labels = node->relations(QAccessible::Label);
    const QString label = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    if (node->role() == QAccessible::ComboBox)
        return label;
    const QString name = node->text(QAccessible::Name);
    return name.trimmed().isEmpty() ? label : name;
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

bool isBox(const QAccessibleInterface* node) {
    const QAccessible::Role role = node->role();
    return role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::SpinBox;
}

void AccessibleNames::look(QWidget* window) {
    QStringList unnamed, namedByValue, namedByPage;
    QStringList viewNames;
    QSet<QString> pages;
    for (const QTabWidget* tabs : window->window()->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i).remove(u'&');
    walk(QAccessible::queryAccessibleInterface(window->window()), [&](QAccessibleInterface* node) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        // What takes the focus, and every button a pointer presses.
        if (!widget || !widget->isVisible() ||
            !(node->state().focusable || node->role() == QAccessible::Button))
            return;
        // The cells of a grid and the line inside a spin box are named by their grid and box.
        const QAccessibleInterface* parent = node->parent();
        if (parent && (parent->object() == node->object() || parent->role() == QAccessible::SpinBox))
            return;
        const QString spoken = spokenName(node).trimmed();
        if (spoken.isEmpty())
            unnamed << pathOf(widget);
        const bool lineOfACombo = parent && parent->role() == QAccessible::ComboBox;
        if (isBox(node) && !lineOfACombo && !spoken.isEmpty()) {
            if (spoken == node->text(QAccessible::Value).trimmed())
                namedByValue << pathOf(widget) + QStringLiteral(" \"") + spoken + u'"';
            else if (pages.contains(spoken))
                namedByPage << pathOf(widget) + QStringLiteral(" \"") + spoken + u'"';
        }
        if (qobject_cast<QAbstractItemView*>(widget))
            viewNames << node->text(QAccessible::Name);
    });
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(namedByValue.isEmpty())
        << "named by the value they hold: " << namedByValue.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(namedByPage.isEmpty())
        << "named after their tab page: " << namedByPage.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QSet<QString>(viewNames.begin(), viewNames.end()).size(), viewNames.size())
        << viewNames.join(QStringLiteral(", ")).toStdString();
}

TEST_P(AccessibleNames, everyFocusableObjectIsToldByItsCaptionAndTwoViewsDiffer) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, AccessibleNames, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
