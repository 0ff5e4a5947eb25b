#include "platform/ui/Calculator.h"
#include "platform/ui/CalculatorPanel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct KeysCase {
    double start;
    const char16_t* keys;
    const char16_t* display;
    bool error;
};

class CalculatorKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CalculatorKeys, GiveTheirResult) {
    const KeysCase& c = GetParam();
    ui::Calculator calc;
    calc.reset(c.start);
    calc.pressAll(QString::fromUtf16(c.keys));
    EXPECT_EQ(calc.display(), QString::fromUtf16(c.display)) << QString::fromUtf16(c.keys).toStdString();
    EXPECT_EQ(calc.hasError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorKeys,
    ::testing::Values(KeysCase{0, u"12+30=", u"42", false},
                      // operation by operation, as a pocket calculator: no precedence
                      KeysCase{0, u"2+3*4=", u"20", false},
                      // the start value is the first operand
                      KeysCase{0.85, u"*2=", u"1.7", false}, KeysCase{0, u"1/4=", u"0.25", false},
                      KeysCase{0, u"0.1+0.2=", u"0.3", false}, KeysCase{0, u"1.2.5", u"1.25", false},
                      KeysCase{0, u"5+-3=", u"2", false}, // a second operation key replaces the first
                      KeysCase{0, u"123\b\b", u"1", false}, KeysCase{0, u"7~", u"-7", false},
                      KeysCase{0, u"9-4~=", u"13", false}, KeysCase{0, u"8/0=", u"E", true},
                      KeysCase{0, u"8/0=+", u"E", true}, KeysCase{0, u"8/0=C3", u"3", false},
                      KeysCase{0, u"8/0=4", u"4", false}, // a new number leaves the error
                      KeysCase{0, u"2+3=4", u"4", false}, // after a result a digit starts anew
                      KeysCase{0, u"2+3==", u"5", false}, KeysCase{0, u"0007", u"7", false},
                      KeysCase{0, u".5", u"0.5", false},
                      KeysCase{0, u"1234567890123456789", u"123456789012345", false},
                      KeysCase{0, u"x?2", u"2", false}));

TEST(CalculatorPanel, EqualsHandsTheResultOverAndEscCancels) {
    ui::CalculatorPanel panel;
    panel.show();
    panel.start(10);
    QSignalSpy accepted(&panel, &ui::CalculatorPanel::accepted);
    QSignalSpy cancelled(&panel, &ui::CalculatorPanel::cancelled);
    QTest::keyClicks(&panel, "*3");
    EXPECT_EQ(panel.displayText(), "3");
    QTest::keyClick(&panel, Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_DOUBLE_EQ(accepted[0][0].toDouble(), 30);
    QTest::keyClicks(&panel, "/0");
    QTest::keyClick(&panel, Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 1); // an error hands nothing over
    EXPECT_EQ(panel.displayText(), "E");
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
}

} // namespace
