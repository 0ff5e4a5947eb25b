// The focus kept across an interruption comes back to the control that had it, to the window's own focus
// child where the application had no focus yet, and to the fallback where the control has gone.
#include "platform/ui/KeptFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class KeptFocusTest : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        second->setFocus();
    }
};

TEST_F(KeptFocusTest, theControlThatHadTheFocusGetsItBack) {
    const ui::KeptFocus kept(&window);
    first->setFocus();
    kept.giveBack();
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(KeptFocusTest, theWindowsFocusChildIsKeptWhereTheApplicationHasNoFocus) {
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(window.focusWidget(), second);
    const ui::KeptFocus kept(first);
    EXPECT_EQ(kept.control(), second);
}

TEST_F(KeptFocusTest, aControlGoneGivesTheFocusToTheFallback) {
    const ui::KeptFocus kept(&window);
    second->hide();
    first->clearFocus();
    kept.giveBack(first);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

} // namespace
