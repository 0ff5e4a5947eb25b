/*
 * Checks how display patterns turn values into text. A table of number cases runs through
 * formatNumber, while the date cases and the values that cannot be read go through
 * DisplayFormat::apply.
 */
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct NumberCase {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberPatterns : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberPatterns, writeTheNumber) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
}

// Sections are split by semicolons into positive, negative and zero; the negative one brings its
// own sign, so -5 gives (5.00). The double nearest 2.675 lies slightly below it, yet 2.68 is
// expected. 1e20 is too large for a 64-bit integer.
const NumberCase NumberCases[] = {
    {"fixedDecimals", 2.5, "0.00", "2.50"},
    {"halfRoundsAwayFromZero", 2.675, "0.00", "2.68"},
    {"negativeHalf", -2.5, "0", "-3"},
    {"thousands", 1234567.891, "#,##0.00", "1,234,567.89"},
    {"optionalDigits", 3.10, "#.##", "3.1"},
    {"optionalZeroIsEmpty", 0, "#.##", ""},
    {"fractionWithoutInteger", 0.5, "#.##", ".5"},
    {"prefixAndSuffix", 12, "￥0.00元", "￥12.00元"},
    {"negativeSection", -5, "0.00;(0.00)", "(5.00)"},
    {"zeroSection", 0, "0.00;-0.00;零", "零"},
    {"emptySectionIsTheFirst", 0, "0.00;;", "0.00"},
    {"tinyNegativeIsZero", -0.001, "0.00", "0.00"},
    {"leadingZeros", 7, "000", "007"},
    {"beyondWholeIntegers", 1e20, "#,##0.00", "100,000,000,000,000,000,000.00"},
    {"manyDecimals", 0.5, "0.00000000000000000000", "0.50000000000000000000"},
    {"noDecimals", 1234.5, "#,##0", "1,235"},
};

INSTANTIATE_TEST_SUITE_P(DisplayFormat, NumberPatterns, ::testing::ValuesIn(NumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFormat, writesDatesAndDateTextsWithThePattern) {
    const DisplayFormat f{DisplayFormat::Kind::Date, QStringLiteral("yyyy年M月d日")};
    EXPECT_EQ(f.apply(QDate(2024, 3, 1)), "2024年3月1日");
    EXPECT_EQ(f.apply(QStringLiteral("2024-12-31")), "2024年12月31日");
    EXPECT_EQ(f.apply(QStringLiteral("2024-12-31 08:30:00")), "2024年12月31日");
}

// Text that is no number or date passes through unchanged, and null gives empty text rather than
// 0.00.
TEST(DisplayFormat, leavesValuesItCannotReadAsTheyAre) {
    const DisplayFormat number{DisplayFormat::Kind::Number, QStringLiteral("0.00")};
    EXPECT_EQ(number.apply(QStringLiteral("五金")), "五金");
    EXPECT_EQ(number.apply(QVariant()), "");
    EXPECT_EQ(number.apply(QStringLiteral("")), "");
    EXPECT_EQ(number.apply(QStringLiteral("3")), "3.00");
    const DisplayFormat date{DisplayFormat::Kind::Date, QStringLiteral("yyyy")};
    EXPECT_EQ(date.apply(QStringLiteral("不是日期")), "不是日期");
}

} // namespace
