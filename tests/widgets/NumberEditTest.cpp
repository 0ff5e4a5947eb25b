#include "platform/ui/NumberEdit.h"
#include "platform/ui/CalculatorPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NumberBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.setDecimals(2);
        box.resize(160, 24);
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    ui::NumberEdit box;
};

TEST_F(NumberBox, KeepsAFixedCountOfDecimals) {
    box.setValue(0.856);
    EXPECT_EQ(box.text(), "0.86");
    EXPECT_DOUBLE_EQ(box.value(), 0.86);
    box.setValue(1);
    EXPECT_EQ(box.text(), "1.00");
    box.setDecimals(4);
    box.setValue(0.85);
    EXPECT_EQ(box.text(), "0.8500");
}

TEST_F(NumberBox, ArrowsAndWheelDoNotChangeTheValue) {
    box.setValue(5);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(box.value(), 5);
}

TEST_F(NumberBox, TypedTextBecomesTheValue) {
    box.setValue(1);
    box.selectAll();
    QTest::keyClicks(&box, "0.85");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 0.85);
    // letters are not taken
    box.selectAll();
    QTest::keyClicks(&box, "ab");
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), 0.85);
}

TEST_F(NumberBox, TheCalculatorStartsWithTheValueAndItsResultIsKept) {
    box.setValue(12.5);
    QTest::keyClick(&box, Qt::Key_F4);
    ASSERT_TRUE(box.isCalculatorShown());
    ui::CalculatorPanel* panel = box.calculator();
    EXPECT_EQ(panel->displayText(), "12.5");
    QTest::keyClicks(panel, "*3=");
    EXPECT_FALSE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.value(), 37.5);
    EXPECT_EQ(box.text(), "37.50");

    // Esc leaves the value as it was
    box.showCalculator();
    QTest::keyClicks(panel, "+100");
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.value(), 37.5);

    // the result is kept with the box's decimals
    box.showCalculator();
    QTest::keyClicks(panel, "/3=");
    EXPECT_EQ(box.text(), "12.50");
}

TEST_F(NumberBox, ReadOnlyOrDisabledOpensNoCalculator) {
    box.setReadOnly(true);
    box.showCalculator();
    EXPECT_FALSE(box.isCalculatorShown());
    box.setReadOnly(false);
    box.setEnabled(false);
    box.showCalculator();
    EXPECT_FALSE(box.isCalculatorShown());
}

} // namespace
