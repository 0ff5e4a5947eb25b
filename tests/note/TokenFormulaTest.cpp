/*
 * Compares two ways of computing a token formula: value() and values(), which work from the
 * formula as read once, and FormulaValue on the text with the numbers written in. The second is
 * the reference. The fast way may decline by returning no value, but when it answers, the result
 * must be the same double, down to the sign of zero. The last test fixes which formulas must be
 * answered and which must be declined.
 */
#include "note/TokenFormula.h"
#include "core/FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// The number beside each token is its index into the values: with {5, 3, 2}, 数量*单价 is 5*3 = 15.
const std::array<TokenFormula::Token, 3> Order = {
    {{QStringLiteral("数量"), 0}, {QStringLiteral("单价"), 1}, {QStringLiteral("参数1"), 2}}};

// The value of the formula as written with the values: what the formula read once must give.
std::optional<double> writtenValue(const TokenFormula& f, std::span<const double> values) {
    // A formula without segments can't be written piecewise, so its text comes from replaced()
    // instead.
    if (!f.hasSegments())
        return FormulaValue(f.replaced(values));
    std::string text;
    f.write(values, text);
    return FormulaValue(std::string_view(text));
}

const char* const Formulas[] = {
    "数量*单价",
    "数量*-单价",
    "-数量",
    "--数量*单价",
    "(数量+单价)/2",
    "[数量-单价]*{参数1}",
    "数量/单价",
    "数量/0",
    "数量 * 单价 ",
    "数量-单价",
    "((((数量))))",
    "数量*单价*参数1/3",
    "0.1+0.2*数量",
    "-(数量-单价)",
    "数量+-单价",
    "数量--单价",
    "数量*--单价",
    "1 2*数量",
    "数量/-单价*2",
    "-数量*-单价",
    "-数量-单价",
    "-(数量)*单价",
    "数量*(-单价+参数1)",
    "---数量",
    "数量-(单价-(参数1-数量))",
    "数量/(单价-单价)",
    "-数量/参数1+-单价*-参数1",
    // The written text runs tokens into numbers or the reading gives up: the text decides.
    "数量单价",
    "2数量",
    "数量2",
    "数量 2",
    "2 数量",
    "数量.5",
    "(2)数量",
    "数量(2)",
    "+数量",
    "数量*宽",
    "1.5.2*数量",
    ")数量(",
    "数量E2",
    ".数量",
    "数量)",
};
// NaN equals nothing, itself included, so a NaN result from value() would fail the comparison
// below; the fast way has to decline it.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const std::array<double, 3> ValueSets[] = {
    {5, 3, 2},     {0, 0, 0},     {-3, 2.5, -0.125},      {1e-6, 4, 1},
    {-1e-6, 4, 1}, {1e15, 2, 1},  {1.0 / 3, 7, 9},        {123456.789, -0.5, 12},
    {NaN, 1, 1},   {2, -1e20, 3}, {99999.99, 0.01, 1e-5}, {-0.0, 3, 3},
};

TEST(TokenFormula, AFormulaReadOnceGivesWhatItsWrittenTextGives) {
    int fast = 0;
    for (const char* text : Formulas) {
        const TokenFormula f(QString::fromUtf8(text), Order);
        for (const auto& values : ValueSets) {
            const std::optional<double> expected = writtenValue(f, values);
            const std::optional<double> read = f.value(values);
            if (!read)
                continue;
            ++fast;
            ASSERT_TRUE(expected.has_value()) << text << " with " << values[0] << "," << values[1];
            // 0.0 and -0.0 compare equal, so the sign needs its own check; -数量 with 0 is such a
            // case.
            EXPECT_EQ(std::signbit(*read), std::signbit(*expected)) << text;
            EXPECT_EQ(*read, *expected)
                << text << " with " << values[0] << "," << values[1] << "," << values[2];
        }
    }
    // Declined formulas are skipped above, so without this floor the test would pass even if
    // value() never answered.
    EXPECT_GT(fast, 100);
}

// Two sets of values taken together give what each gives alone, whichever values they share.
TEST(TokenFormula, TwoSetsOfValuesGiveTheirOwnValues) {
    for (const char* text : Formulas) {
        const TokenFormula f(QString::fromUtf8(text), Order);
        for (const auto& first : ValueSets) {
            for (std::size_t changed = 0; changed < first.size(); ++changed) {
                for (const auto& other : ValueSets) {
                    // The second set differs from the first in at most one place: {5, 3, 2} with
                    // place 1 taken from {0, 0, 0} gives {5, 0, 2}.
                    std::array<double, 3> second = first;
                    second[changed] = other[changed];
                    const std::array<std::optional<double>, 2> both = f.values(first, second);
                    for (const auto& [pair, alone] :
                         {std::pair{both[0], f.value(first)}, std::pair{both[1], f.value(second)}}) {
                        ASSERT_EQ(pair.has_value(), alone.has_value()) << text;
                        if (alone) {
                            EXPECT_EQ(*pair, *alone) << text;
                            EXPECT_EQ(std::signbit(*pair), std::signbit(*alone)) << text;
                        }
                    }
                }
            }
        }
    }
}

TEST(TokenFormula, PlainFormulasAreReadOnce) {
    const std::array<double, 3> values = {4, 2.5, 3};
    for (const char* text : {"数量*单价", "数量*(参数1+2)/1000", "[数量-单价]*{参数1}", "-数量*-单价"})
        EXPECT_TRUE(TokenFormula(QString::fromUtf8(text), Order).value(values).has_value()) << text;
    // Declining is required here: 数量单价 with 4 and 2.5 would be written as one run of digits, and 宽
    // is no token of Order.
    for (const char* text : {"数量单价", "2数量", "数量*宽", "+数量"})
        EXPECT_FALSE(TokenFormula(QString::fromUtf8(text), Order).value(values).has_value()) << text;
}

} // namespace
