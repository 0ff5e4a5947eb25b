/*
 * Checks how ui::formatNumber writes a double by a format string, and how ui::formatDecimals
 * counts a format's decimal places. One parameterized test runs over a table of value, format and
 * expected text, and a plain test covers the count. Both functions are called directly, so no
 * window or data file is needed.
 */
#include "platform/ui/NumberFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as googletest requires.
    const char* name;
    double value;
    const char16_t* format;
    const char16_t* expected;
    // googletest finds this by argument-dependent lookup and prints the case's name in place of
    // the struct's raw bytes.
    friend void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
};

class FormatNumber : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumber, writesTheValueByTheFormat) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(ui::formatNumber(c.value, QStringView(c.format)), QString::fromUtf16(c.expected));
}

// The edge rules sit side by side here: 0 under "#,##.####" still gives "0", while 0.25 under
// "#.####" gives ".25" without a leading zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumber,
    ::testing::Values(FormatCase{"thousandsWithTwoDecimals", 1234567.891, u"#,##0.00", u"1,234,567.89"},
                      FormatCase{"roundsHalfUp", 2.5, u"0", u"3"},
                      FormatCase{"fixedDecimalsPadded", 1.5, u"0.000", u"1.500"},
                      FormatCase{"optionalDecimalsDropTrailingZeros", 12.5, u"#.####", u"12.5"},
                      FormatCase{"optionalDecimalsOfAWholeNumber", 12, u"#.####", u"12"},
                      FormatCase{"optionalIntegerBelowOne", 0.25, u"#.####", u".25"},
                      FormatCase{"zeroNoPlaceholderShows", 0, u"#,##.####", u"0"},
                      FormatCase{"priceWithTenOptionalDecimals", 3.1415926535, u"#,##.##########",
                                 u"3.1415926535"},
                      FormatCase{"groupingWithOptionalDecimals", 12345.6, u"#,##.####", u"12,345.6"},
                      FormatCase{"negative", -1234.5, u"#,##0.00", u"-1,234.50"},
                      FormatCase{"negativeRoundedToZeroHasNoSign", -0.001, u"0.00", u"0.00"},
                      FormatCase{"negativeSection", -3, u"0.00;(0.00)", u"(3.00)"},
                      FormatCase{"zeroSection", 0, u"0.00;-0.00;无", u"无"},
                      FormatCase{"literalsAround", 12.5, u"¥#,##0.00元", u"¥12.50元"},
                      FormatCase{"quotedLiteral", 7, u"0\"件\"", u"7件"},
                      FormatCase{"textOnlyFormat", 42, u"合计", u"合计"},
                      FormatCase{"emptyFormatShortestText", 0.1 + 0.2, u"", u"0.30000000000000004"},
                      FormatCase{"emptyFormatWholeNumber", 30, u"", u"30"}),
    [](const auto& info) { return std::string(info.param.name); });

// Optional places count like fixed ones, so ten # after the point give 10; a format without a
// point, or an empty one, gives 0.
TEST(FormatDecimals, countsThePlaceholdersAfterThePoint) {
    EXPECT_EQ(ui::formatDecimals(u"#,##0.00"), 2);
    EXPECT_EQ(ui::formatDecimals(u"#,##.##########"), 10);
    EXPECT_EQ(ui::formatDecimals(u"0"), 0);
    EXPECT_EQ(ui::formatDecimals(u""), 0);
}

} // namespace
