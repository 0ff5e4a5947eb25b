#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TextCase {
    const char* name;
    double value;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesTheGeneralForm) {
    EXPECT_EQ(NumberText(GetParam().value), QString::fromLatin1(GetParam().text));
}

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
};

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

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

TEST(NumberTextTest, NonFiniteValuesDoNotReadBack) {
    EXPECT_FALSE(NumberValue(NumberText(std::numeric_limits<double>::infinity())).has_value());
    EXPECT_FALSE(NumberValue(NumberText(std::numeric_limits<double>::quiet_NaN())).has_value());
}

} // namespace
