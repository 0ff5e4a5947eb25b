#include "platform/report/ShownNumber.h"

#include <gtest/gtest.h>

using report::DisplayFormat;

namespace {

DisplayFormat numberPattern(const char* pattern) {
    return {DisplayFormat::Kind::Number, QString::fromUtf8(pattern)};
}

struct ShownCase {
    const char* name;
    const char* text;
    DisplayFormat format;
    bool isNumber;
    double value;
    const char* code;
    friend void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }
};

const ShownCase ShownCases[] = {
    {"anAmountWithThousands", "1,234.50", numberPattern("#,##0.00"), true, 1234.5, "#,##0.00"},
    {"aSmallAmountOfAGroupingPattern", "12.50", numberPattern("#,##0.00"), true, 12.5, "#,##0.00"},
    {"aNegativeAmount", "-0.125", numberPattern("0.000"), true, -0.125, "0.000"},
    {"optionalDecimalsAsShown", "2.5", numberPattern("#,##0.##"), true, 2.5, "#,##0.0"},
    {"noDecimalsShown", "2", numberPattern("#,##0.##"), true, 2, "#,##0"},
    {"thePatternsOwnCharacters", "-¥12.00元", numberPattern("¥0.00元"), true, -12, "\\¥0.00\\元"},
    {"aPercentSignIsOnlyAText", "5%", numberPattern("0%"), true, 5, "0\\%"},
    {"zerosThePatternAsksFor", "007", numberPattern("000"), true, 7, "000"},
    {"aPlainNumber", "42", {}, true, 42, "0"},
    {"aPlainDecimal", "-3.25", {}, true, -3.25, "0.00"},
    {"aFractionWithoutInteger", ".5", numberPattern("#.0"), true, 0.5, "#.0"},
    {"surroundedByBlanks", "  8.00 ", numberPattern("0.00"), true, 8, "0.00"},
    {"aCodeWithLeadingZeros", "00123", {}, false, 0, ""},
    {"aTextBeforeTheNumber", "合计：150.00", numberPattern("#,##0.00"), false, 0, ""},
    {"aTextAfterThePlainNumber", "12个", {}, false, 0, ""},
    {"aNoteNumber", "SH20240301001", {}, false, 0, ""},
    {"aDate", "2024-03-01", {DisplayFormat::Kind::Date, QStringLiteral("yyyy-MM-dd")}, false, 0, ""},
    {"aDateOfDigitsOnly", "20240301", {DisplayFormat::Kind::Date, QStringLiteral("yyyyMMdd")}, false, 0, ""},
    {"aBarcodeLongerThanADoubleKeeps", "6901234567890123", {}, false, 0, ""},
    {"wrongGrouping", "12,34", {}, false, 0, ""},
    {"aTrailingPoint", "12.", {}, false, 0, ""},
    {"aSectionedPatternMayHideTheSign", "(12.00)", numberPattern("0.00;(0.00)"), false, 0, ""},
    {"aNumberInScientificNotation", "1e+20", {}, false, 0, ""},
    {"aSignOnly", "-", {}, false, 0, ""},
};

class ShownNumber : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownNumber, isANumberCellThatShowsLikeTheTextOrStaysText) {
    const ShownCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const std::optional<office::Cell> cell = report::shownNumber(text, c.format);
    ASSERT_EQ(cell.has_value(), c.isNumber);
    if (!cell)
        return;
    EXPECT_EQ(cell->kind, office::CellKind::Number);
    EXPECT_EQ(cell->number, c.value);
    EXPECT_EQ(cell->format, QString::fromUtf8(c.code));
    EXPECT_EQ(cell->text, text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownNumber, ::testing::ValuesIn(ShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
