// The focus ring: shown on a control the keys came to whose style marks no focus, on no other, gone with the
// focus, following the control's size, and no object an assistive client reads.
#include "platform/ui/FocusRing.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One kind of control and whether it should get a ring. The control is made by a function, not
// stored, because the table is built before any QApplication exists and each test needs a fresh
// control in its own window.
struct RingCase {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool ringed;
};

// gtest finds this through the argument's namespace and prints the case name instead of the
// struct's bytes.
void PrintTo(const RingCase& c, std::ostream* out) {
    *out << c.name;
}

const RingCase RingCases[] = {
    {"emptyTree", [](QWidget* w) { return new QTreeWidget(w); }, true},
    {"textPane", [](QWidget* w) { return new QTextBrowser(w); }, true},
    {"pushButton", [](QWidget* w) { return new QPushButton(QStringLiteral("确定"), w); }, true},
    {"lineEdit", [](QWidget* w) { return new QLineEdit(w); }, false},
    {"markedOwnFocus",
     [](QWidget* w) {
         auto* tree = new QTreeWidget(w);
         ui::MarkDrawsItsOwnFocus(tree);
         return tree;
     },
     false},
};

// The shown ring on the control, or none.
QFocusFrame* ringOn(const QWidget* control) {
    // Direct children only, so a ring belonging to a nested widget is not taken for the control's
    // own. A hidden ring counts as none.
    for (QFocusFrame* ring : control->findChildren<QFocusFrame*>(Qt::FindDirectChildrenOnly))
        if (ring->isVisible())
            return ring;
    return nullptr;
}

class FocusRing : public ::testing::TestWithParam<RingCase> {
protected:
    void SetUp() override {
        ui::InstallFocusRing();
        auto* layout = new QVBoxLayout(&window);
        control = GetParam().make(&window);
        control->setFocusPolicy(Qt::StrongFocus);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(control);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Declared by value: it owns the control and the line edit, which go with it.
    QWidget window;
    QWidget* control = nullptr;
    QLineEdit* other = nullptr;
};

TEST_P(FocusRing, showsWhereTheKeysBroughtTheFocusAndTheStyleMarksNone) {
    other->setFocus(Qt::TabFocusReason);
    // The attribute is set by hand because no Tab key is pressed here; the pointer test clears it.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    // Counted before the ring appears, so the later comparison shows that the ring adds no
    // accessible child.
    const int children = QAccessible::queryAccessibleInterface(control)->childCount();
    control->setFocus(Qt::TabFocusReason);
    QFocusFrame* ring = ringOn(control);
    EXPECT_EQ(ring != nullptr, GetParam().ringed);
    if (!ring)
        return;
    // The ring is a child of the control, so its geometry is in the control's coordinates and
    // starts at 0,0.
    EXPECT_EQ(ring->geometry(), control->rect());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->childCount(), children);
    control->resize(control->width() + 40, control->height() + 10);
    EXPECT_EQ(ring->geometry(), control->rect());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ringOn(control), nullptr);
}

// The case's ringed flag is left out on purpose: even a control that gets a ring from the keys
// shows none here.
TEST_P(FocusRing, showsNothingWhileOnlyThePointerMovedTheFocus) {
    other->setFocus(Qt::MouseFocusReason);
    window.setAttribute(Qt::WA_KeyboardFocusChange, false);
    control->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ringOn(control), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, FocusRing, ::testing::ValuesIn(RingCases),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return info.param.name; });

} // namespace
