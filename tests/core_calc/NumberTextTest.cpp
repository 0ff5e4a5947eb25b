/*
 * Checks how NumberText writes a double, what NumberValue accepts and that the two fit together. A
 * table of named values fixes exact texts, among them those where fixed notation gives way to an
 * exponent, and a list of bad texts fixes what is refused. Two seeded random tests then hold the
 * round trip and ThroughNumberText against Qt's own 15-digit formatting read back as a double.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

struct TextCase {
    const char* name;
    double value;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesTheGeneralForm) {
    EXPECT_EQ(NumberText(GetParam().value), QString::fromLatin1(GetParam().text));
}

// The value is rounded to 15 digits before the notation is chosen: 999999999999999.9 has 16
// digits, rounds up to 10^15 and so becomes "1E15". Exact halves go away from zero:
// 623997872733218.5 ends in 219, where rounding to even would give 218.
const TextCase TextCases[] = {
    {"Integer", 3.0, "3"},
    {"Fraction", 2.5, "2.5"},
    {"NegativeZero", -0.0, "0"},
    {"FifteenSignificantDigits", 1.0 / 3.0, "0.333333333333333"},
    {"BinaryNoiseDropped", 0.1 + 0.2, "0.3"},
    {"SmallestFixed", 0.00001, "0.00001"},
    {"BelowFixedRange", 0.000001, "1E-6"},
    {"NegativeSmall", -0.0000015, "-1.5E-6"},
    {"LargestFixed", 999999999999999.0, "999999999999999"},
    {"RoundsUpIntoExponentForm", 999999999999999.9, "1E15"},
    {"LargeNegative", -1e20, "-1E20"},
    {"Cents", 9999999999999.99, "9999999999999.99"},
    {"ExactHalfAwayFromZero", 623997872733218.5, "623997872733219"},
    {"NegativeExactHalfAwayFromZero", -12345678901234.25, "-12345678901234.3"},
    {"LargeIntegerExactHalf", 6578757168913945.0, "6.57875716891395E15"},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {"NegativeSubnormal", -3 * std::numeric_limits<double>::denorm_min(), "-1.48219693752374E-323"},
    {"SmallestNormal", std::numeric_limits<double>::min(), "2.2250738585072E-308"},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The exponent form that NumberText writes has to be readable, while "1e400" is refused because it
// is beyond the range of a double.
TEST(ParseNumberTest, AcceptsOnlyPlainNumberTexts) {
    EXPECT_EQ(NumberValue(u"2.50"), 2.5);
    EXPECT_EQ(NumberValue(u"-7"), -7.0);
    EXPECT_EQ(NumberValue(u"+7"), 7.0);
    EXPECT_EQ(NumberValue(u".5"), 0.5);
    EXPECT_EQ(NumberValue(u"9.9999998E15"), 9.9999998e15);
    for (const char16_t* bad : {u"", u"-", u".", u"1.5.5", u"1E", u"1E-", u" 1", u"1 ", u"inf", u"nan",
                                u"0x10", u"1,5", u"1e400", u"公式错误！"}) {
        EXPECT_FALSE(NumberValue(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
}

// NumberText still returns some text for these values; NumberValue refuses it, so they come back
// as missing and not as a number.
TEST(NumberTextTest, NonFiniteValuesDoNotReadBack) {
    EXPECT_FALSE(NumberValue(NumberText(std::numeric_limits<double>::infinity())).has_value());
    EXPECT_FALSE(NumberValue(NumberText(std::numeric_limits<double>::quiet_NaN())).has_value());
}

// Values of few decimals take a short cut; every value must read back as its 15-digit rounding.
TEST(NumberTextTest, ReadsBackAsFifteenDigitRounding) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-12, 16);
    std::uniform_int_distribution<int> places(0, 9);
    // Up to 17 digits: more than a double holds exactly, so the 15-digit rounding really has
    // something to drop.
    std::uniform_int_distribution<std::int64_t> typed(-99999999999999999, 99999999999999999);
    std::uniform_real_distribution<double> noise(1.0, 10.0);
    for (int i = 0; i < 200000; ++i) {
        // Typed decimals, and noisy values of every magnitude.
        const double value = i % 2 ? double(typed(random)) / std::pow(10.0, places(random))
                                   : noise(random) * std::pow(10.0, exponent(random));
        const double expected = QString::number(value, 'g', 15).toDouble();
        ASSERT_EQ(NumberValue(NumberText(value)), expected) << value;
        ASSERT_EQ(ThroughNumberText(value), expected) << value;
    }
}

// The products, quotients and sums of typed decimals carry binary noise in their last bits ("3 * 0.1");
// their number text drops it, or keeps it where it reaches the 15th digit.
TEST(NumberTextTest, ComputedValuesReadBackAsFifteenDigitRounding) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> places(0, 4);
    std::uniform_int_distribution<std::int64_t> typed(-999999, 999999);
    // An integer of up to six digits with the point moved by at most four places: 12345 with two
    // places gives 123.45.
    const auto decimal = [&] { return double(typed(random)) / std::pow(10.0, places(random)); };
    for (int i = 0; i < 200000; ++i) {
        const double a = decimal();
        const double b = decimal();
        // A zero divisor is replaced by 3, since infinity or NaN would not read back. In the sum b
        // is scaled down to reach the far digits: 123.45 and 678.9 give 123.4500006789.
        const double value = i % 3 == 0 ? a * b : i % 3 == 1 ? a / (b == 0 ? 3 : b) : a + b * 1e-9;
        const double expected = QString::number(value, 'g', 15).toDouble();
        ASSERT_EQ(NumberValue(NumberText(value)), expected) << value;
        ASSERT_EQ(ThroughNumberText(value), expected) << value;
    }
}

} // namespace
