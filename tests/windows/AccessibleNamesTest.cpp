// The windows as an assistive client reads them: every object that takes the focus has a name, by its own
// or by the label it is labelled by, and two grids of one window have names that tell them apart.
#include "RunningProgram.h"

#include "platform/ui/GridView.h"

#include <QAccessible>
#include <QSet>
#include <functional>

namespace {

struct NamedCase {
    const char* name;
    QStringList steps;
};

void PrintTo(const NamedCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessibleNames : public kvxtest::RunningProgram, public ::testing::WithParamInterface<NamedCase> {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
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

TEST_P(AccessibleNames, everyFocusableObjectHasANameAndTwoGridsDiffer) {
    ASSERT_TRUE(reach(GetParam().steps, [&](QWidget* window) {
        QStringList unnamed;
        QStringList gridNames;
        walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* node) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (!widget || !widget->isVisible() || !node->state().focusable)
                return;
            // The cells of a grid and the line inside a box are named by their grid and box.
            const QAccessibleInterface* parent = node->parent();
            if (parent && parent->object() == node->object())
                return;
            if (spokenName(node).trimmed().isEmpty())
                unnamed << widget->objectName() + QStringLiteral("(") +
                               QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(")");
            if (qobject_cast<ui::GridView*>(widget))
                gridNames << node->text(QAccessible::Name);
        });
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(QSet<QString>(gridNames.begin(), gridNames.end()).size(), gridNames.size())
            << gridNames.join(QStringLiteral(", ")).toStdString();
    }));
}

const NamedCase NamedCases[] = {
    {"noteQuery", {"B_Y_BillCx"}},
    {"detailStatistics", {"B_Y_BillMxTj"}},
    {"summaryStatistics", {"B_Y_BillHzTj"}},
    {"customerList", {"B_B_CustomerList"}},
    {"goodsList", {"B_B_GoodsList"}},
    {"staffList", {"B_B_StaffList"}},
    {"restore", {"B_T_Hfsj"}},
    {"backupLog", {"B_T_Bfrz"}},
    {"systemLog", {"B_S_SysLog"}},
};

INSTANTIATE_TEST_SUITE_P(, AccessibleNames, ::testing::ValuesIn(NamedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
