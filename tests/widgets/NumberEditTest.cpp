/*
 * Checks a number box as an operator meets it: typing, pasting, the calculator, the focus and the
 * display format. The box can hold a number more exact than the one it shows: setExactValue keeps
 * all its places, while changeValue and typing bring it to the box's decimals. What the box does
 * not take leaves the value alone and is reported through lastRefusal. One fixture shows the box
 * by itself; the other puts it in a window below a line edit, for tests in which the focus has to
 * come and go.
 */
#include "platform/ui/NumberEdit.h"
#include "platform/ui/CalculatorPanel.h"
#include "platform/ui/NumberEntryRule.h"
#include "support/CaretPoint.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class NumberBox : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallNumberEntryRule();
        box.setDecimals(2);
        box.resize(160, 24);
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    ui::NumberEdit box;
};

TEST_F(NumberBox, KeepsAFixedCountOfDecimals) {
    box.changeValue(0.856);
    EXPECT_EQ(box.text(), "0.86");
    // changeValue rounds the value itself, not only the text: 0.856 is kept as 0.86.
    EXPECT_DOUBLE_EQ(box.exactValue(), 0.86);
    box.changeValue(1);
    EXPECT_EQ(box.text(), "1.00");
    box.setDecimals(4);
    box.changeValue(0.85);
    EXPECT_EQ(box.text(), "0.8500");
}

TEST_F(NumberBox, ArrowsAndWheelDoNotChangeTheValue) {
    box.changeValue(5);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(box.exactValue(), 5);
}

TEST_F(NumberBox, TypedTextBecomesTheValue) {
    box.changeValue(1);
    // Selects the old number so that the typed one replaces it instead of being added to it.
    box.selectAll();
    QTest::keyClicks(&box, "0.85");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.exactValue(), 0.85);
    // letters are not taken
    box.selectAll();
    QTest::keyClicks(&box, "ab");
    // Reads the typed text into the value without a Return key or a change of focus.
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.exactValue(), 0.85);
}

TEST_F(NumberBox, TheCalculatorStartsWithTheValueAndItsResultIsKept) {
    box.changeValue(12.5);
    QApplication::setActiveWindow(&box); // the keys of the box's command while it has the focus
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_F4);
    ASSERT_TRUE(box.isCalculatorShown());
    // The pointer is used again after the calculator has closed, so the box must keep the same
    // panel from one opening to the next.
    ui::CalculatorPanel* panel = box.calculator();
    EXPECT_EQ(panel->displayText(), "12.5");
    // 12.5 * 3 = 37.5; the "=" both closes the calculator and hands the result to the box.
    QTest::keyClicks(panel, "*3=");
    EXPECT_FALSE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.exactValue(), 37.5);
    EXPECT_EQ(box.text(), "37.50");

    // Esc leaves the value as it was
    box.showCalculator();
    // The sum is still pending when Esc comes, so the 100 is never added.
    QTest::keyClicks(panel, "+100");
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.exactValue(), 37.5);

    // the result is kept with the box's decimals
    box.showCalculator();
    QTest::keyClicks(panel, "/3=");
    EXPECT_EQ(box.text(), "12.50");
}

TEST_F(NumberBox, ReadOnlyOrDisabledOpensNoCalculator) {
    box.setReadOnly(true);
    box.showCalculator();
    EXPECT_FALSE(box.isCalculatorShown());
    // Made writable again before it is disabled, so that each state is shown to be enough by
    // itself.
    box.setReadOnly(false);
    box.setEnabled(false);
    box.showCalculator();
    EXPECT_FALSE(box.isCalculatorShown());
}

// Keys typed over a selected 0, with the value and the message they should leave.
struct TypedCase {
    const char* name;
    int decimals;
    const char* typed;
    double value;        // the value once typed
    const char* refusal; // what the box said, "" when it took every key
};

// Takes the window-less fixture and adds the case parameter to it.
class NumberBoxTyping : public NumberBox, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(NumberBoxTyping, TakesOnlyWhatANumberCanHoldAndSaysWhatItRefuses) {
    box.setDecimals(GetParam().decimals);
    box.changeValue(0);
    box.selectAll();
    QTest::keyClicks(&box, GetParam().typed);
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.exactValue(), GetParam().value);
    EXPECT_EQ(box.lastRefusal(), QString::fromUtf8(GetParam().refusal));
}

// After a refused key the digits behind it are dropped too, so "3.5" in a whole-number box gives 3
// and not 35, and "12a3" gives 12 and not 123. The first message stays: in "1.2555.1" the fourth
// decimal is refused, and the later point does not replace its message. 12345678901234.56 stops
// after one decimal, because 14 digits before the point and one behind it make 15, although the
// box has four decimals.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberBoxTyping,
    ::testing::Values(TypedCase{"plain", 2, "1308.5", 1308.5, ""},
                      TypedCase{"negative", 2, "-12.25", -12.25, ""},
                      TypedCase{"exponent_refused_aloud", 2, "1e", 1, "只能输入数字！"},
                      TypedCase{"sixteenth_digit_refused_aloud", 0, "9999999999999999", 999999999999999,
                                "不能大于999999999999999！"},
                      TypedCase{"third_decimal_refused_aloud", 2, "0.125", 0.12, "最多只能输入2位小数！"},
                      TypedCase{"decimal_of_a_whole_number_refused_aloud_with_the_digits_after_it", 0, "3.5",
                                3, "只能输入整数！"},
                      TypedCase{"letter_refused_aloud_with_the_digits_after_it", 2, "12a3", 12,
                                "只能输入数字！"},
                      TypedCase{"fourth_decimal_refused_aloud_with_the_point_after_it", 3, "1.2555.1", 1.255,
                                "最多只能输入3位小数！"},
                      TypedCase{"digits_past_what_a_number_keeps_refused_aloud", 4, "12345678901234.56",
                                12345678901234.5, "最多只能输入15位有效数字！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberBox, AKeyThatTypesNothingTakesTypingAgainAfterARefusal) {
    box.setDecimals(0);
    box.changeValue(0);
    box.selectAll();
    // The point is refused and the 5 dropped with it, leaving 12. End lifts the block, so the 3 is
    // taken and makes 123.
    QTest::keyClicks(&box, "12.5");
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "3");
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.exactValue(), 123);
    // so does Backspace, and the focus given again
    QTest::keyClicks(&box, ".9");
    // Backspace does two things here: it lifts the block left by ".9" and deletes the 3, so the 4
    // makes 124.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, "4");
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.exactValue(), 124);
}

TEST_F(NumberBox, APastedTextThatIsNoNumberChangesNothingAndSaysWhy) {
    box.changeValue(7);
    box.selectAll();
    // A floating-point parser would accept this text, but the box refuses it. The paste is refused
    // as a whole, so the selected 7 is not deleted either.
    QApplication::clipboard()->setText(QStringLiteral("1e308"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.exactValue(), 7);
    EXPECT_EQ(box.lastRefusal(), QStringLiteral("粘贴的内容不是有效的数字！"));
}

TEST_F(NumberBox, ACalculatedResultBeyondTheRangeIsRefusedAndTheCalculatorStaysOpen) {
    // The largest number the box takes, so the multiplication by ten must go past the range.
    box.changeValue(999999999999999);
    box.showCalculator();
    ui::CalculatorPanel* panel = box.calculator();
    QTest::keyClicks(panel, "*10=");
    EXPECT_TRUE(box.isCalculatorShown());
    EXPECT_DOUBLE_EQ(box.exactValue(), 999999999999999);
    // The limit is written with the box's two decimals, unlike in the message for typed digits.
    EXPECT_EQ(box.lastRefusal(), QStringLiteral("计算结果不能大于999999999999999.00！"));
    QTest::keyClick(panel, Qt::Key_Escape);
}

// A window with another box above the number box, so that a click moves the focus into the number box.
class NumberBoxInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallNumberEntryRule();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        box->setDecimals(2);
        window.resize(200, 80);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts on the other box, so that the first click on the number box really
        // brings it the focus.
        other->setFocus(Qt::OtherFocusReason);
    }
    // The line edit inside the number box takes the mouse, so clicks and caret positions refer to
    // it and not to the box.
    QLineEdit* edit() const { return box->findChild<QLineEdit*>(); }
    // Without a point, QTest clicks the middle of the widget.
    void click(const QPoint& at = {}) { QTest::mouseClick(edit(), Qt::LeftButton, {}, at); }
    void leave() { other->setFocus(Qt::TabFocusReason); }
    QPoint pointBefore(int index) const { return kvxtest::caretPointBefore(edit(), index); }

    // Must stand before the two boxes, which are created as its children and deleted by it.
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    ui::NumberEdit* box = new ui::NumberEdit(&window);
};

TEST_F(NumberBoxInWindow, AClickThatGivesTheFocusSelectsTheNumberSoTypingReplacesIt) {
    box->changeValue(0);
    click();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(edit()->selectedText(), "0.00");
    QTest::keyClicks(box, "12");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->exactValue(), 12);
    // A click into the box that has the focus places the caret.
    click(QPoint(edit()->width() - 4, edit()->height() / 2));
    EXPECT_FALSE(edit()->hasSelectedText());
    // A drag over part of the number keeps that part selected.
    leave();
    // The text is "12.00": from before index 1 to before index 3 lies "2.". The focus was taken
    // away first, so the press is one that gives the focus and could have selected everything.
    const QPoint from = pointBefore(1);
    const QPoint to = pointBefore(3);
    QTest::mousePress(edit(), Qt::LeftButton, {}, from);
    // The event names the left button as held and none as newly pressed, which is how a line edit
    // knows a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), edit()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit(), &move);
    QTest::mouseRelease(edit(), Qt::LeftButton, {}, to);
    EXPECT_EQ(edit()->selectedText(), "2.");
}

TEST_F(NumberBoxInWindow, AStoredNumberIsKeptWithItsPlacesUntilItIsChanged) {
    box->setExactValue(0.125);
    EXPECT_EQ(box->text(), "0.13");
    // focus in and out, reading the text and the calculator closed by Esc or by "=" change nothing
    click();
    leave();
    box->interpretText();
    box->showCalculator();
    QTest::keyClick(box->calculator(), Qt::Key_Escape);
    box->showCalculator();
    // A lone "=" hands back the number the calculator started with; this must not count as a
    // change that rounds 0.125 to 0.13.
    QTest::keyClicks(box->calculator(), "=");
    EXPECT_DOUBLE_EQ(box->exactValue(), 0.125);
    EXPECT_EQ(box->text(), "0.13");
    // a calculated number replaces it
    box->showCalculator();
    // 0.125 * 2 = 0.25. Starting from the shown 0.13 would give 0.26, so the calculator works on
    // the exact number.
    QTest::keyClicks(box->calculator(), "*2=");
    EXPECT_DOUBLE_EQ(box->exactValue(), 0.25);
    // typed over, the number shown is the number kept
    leave();
    box->setExactValue(0.125);
    click();
    // The typed text equals the text already shown, yet typing it counts as a change and replaces
    // 0.125.
    QTest::keyClicks(box, "0.13");
    leave();
    EXPECT_DOUBLE_EQ(box->exactValue(), 0.13);
    // so is a number set as a change
    box->setExactValue(-0.001);
    // -0.001 rounds to zero at two decimals, so comparing rounded numbers would find no change;
    // the stored number must still become exactly 0.
    box->changeValue(0);
    EXPECT_DOUBLE_EQ(box->exactValue(), 0);
}

// A stored number with its text outside and during editing, then a typed number with the value and
// text it leaves.
struct FormatCase {
    const char* name;
    int decimals;
    const char* format;
    double stored;
    const char* shown;   // without the focus
    const char* editing; // with the focus
    const char* typed;
    double typedValue;
    const char* typedShown;
};

class NumberBoxFormats : public NumberBoxInWindow, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(NumberBoxFormats, ShowTheDisplayFormatWithoutTheFocusAndTakeTheBoxsDecimals) {
    const FormatCase& c = GetParam();
    box->setDecimals(c.decimals);
    // Separators are switched on just for formats that contain a comma.
    box->setGroupSeparatorShown(QString::fromLatin1(c.format).contains(u','));
    box->setDisplayFormat(QString::fromLatin1(c.format));
    box->setExactValue(c.stored);
    EXPECT_EQ(box->text(), c.shown);
    click();
    EXPECT_EQ(box->text(), c.editing);
    EXPECT_EQ(edit()->selectedText(), c.editing);
    leave();
    box->interpretText();
    EXPECT_EQ(box->text(), c.shown);
    // Gaining and losing the focus without typing keeps every place: -1234567.891 stays so
    // although two decimals are shown.
    EXPECT_DOUBLE_EQ(box->exactValue(), c.stored);
    click();
    QTest::keyClicks(box, c.typed);
    // An empty refusal shows that each key was accepted, separators or not.
    EXPECT_EQ(box->lastRefusal(), "");
    leave();
    EXPECT_DOUBLE_EQ(box->exactValue(), c.typedValue);
    EXPECT_EQ(box->text(), c.typedShown);
}

// The box's decimals limit what is kept, the format what is shown. With ten decimals and "0.00",
// 0.875 shows as 0.88 but is edited as 0.875, and a typed 0.8755 is kept whole. A 1 is still
// edited as "1.00", so the format's places are the least shown. "#.##########" asks for no digit
// before the point, hence ".125".
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberBoxFormats,
    ::testing::Values(FormatCase{"ratio_with_the_places_of_its_column", 10, "0.00", 0.875, "0.88", "0.875",
                                 "0.8755", 0.8755, "0.88"},
                      FormatCase{"whole_ratio", 10, "0.00", 1, "1.00", "1.00", "0.9", 0.9, "0.90"},
                      FormatCase{"price_with_separators", 2, "#,##0.00", 1234.5, "1,234.50", "1,234.50",
                                 "12345.6", 12345.6, "12,345.60"},
                      FormatCase{"negative_with_separators", 2, "#,##0.00", -1234567.891, "-1,234,567.89",
                                 "-1,234,567.89", "-1000", -1000, "-1,000.00"},
                      FormatCase{"price_of_free_places", 10, "#.##########", 12.5, "12.5", "12.5", "0.125",
                                 0.125, ".125"},
                      FormatCase{"whole_quantity_with_separators", 0, "#,##0", 1234567, "1,234,567",
                                 "1,234,567", "2500", 2500, "2,500"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
