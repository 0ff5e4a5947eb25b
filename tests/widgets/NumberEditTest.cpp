#include "platform/ui/NumberEdit.h"
#include "platform/ui/CalculatorPanel.h"

#include <QApplication>
#include <QClipboard>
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

struct TypedCase {
    const char* name;
    int decimals;
    const char* typed;
    double value;        // the value once typed
    const char* refusal; // what the box said, "" when it took every key
};

class NumberBoxTyping : public NumberBox, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(NumberBoxTyping, TakesOnlyWhatANumberCanHoldAndSaysWhatItRefuses) {
    box.setDecimals(GetParam().decimals);
    box.setValue(0);
    box.selectAll();
    QTest::keyClicks(&box, GetParam().typed);
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), GetParam().value);
    EXPECT_EQ(box.lastRefusal(), QString::fromUtf8(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NumberBoxTyping,
    ::testing::Values(TypedCase{"plain", 2, "1308.5", 1308.5, ""},
                      TypedCase{"negative", 2, "-12.25", -12.25, ""},
                      TypedCase{"exponent_refused_aloud", 2, "1e", 1, "只能输入数字！"},
                      TypedCase{"sixteenth_digit_refused_aloud", 0, "9999999999999999", 999999999999999,
                                "不能大于999999999999999！"},
                      TypedCase{"third_decimal_refused_aloud", 2, "0.125", 0.12, "最多只能输入2位小数！"},
                      TypedCase{"decimal_of_a_whole_number_refused_aloud", 0, "3.5", 35, "只能输入整数！"},
                      TypedCase{"digits_past_what_a_number_keeps_refused_aloud", 4, "12345678901234.56",
                                12345678901234.5, "最多只能输入15位有效数字！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberBox, APastedTextThatIsNoNumberChangesNothingAndSaysWhy) {
    box.setValue(7);
    box.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1e308"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), 7);
    EXPECT_EQ(box.lastRefusal(), QStringLiteral("只能输入数字！"));
}

TEST_F(NumberBox, ACalculatedResultBeyondTheRangeIsRefusedAndTheCalculatorStaysOpen) {
    box.setValue(999999999999999);
    box.showCalculator();
    ui::CalculatorPanel* panel = box.calculator();
    QTest::keyClicks(panel, "*10=");
    EXPECT_TRUE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.value(), 999999999999999);
    EXPECT_EQ(box.lastRefusal(), QStringLiteral("计算结果不能大于999999999999999.00！"));
    QTest::keyClick(panel, Qt::Key_Escape);
}

} // namespace
