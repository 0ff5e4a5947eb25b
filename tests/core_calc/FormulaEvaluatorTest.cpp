/*
 * Checks EvalFormula, which takes an arithmetic formula as text and returns text, either the
 * result or a Chinese error message. Because both come back the same way, one table of formulas
 * and expected texts covers them. A few range tests follow, with numbers too long to write out in
 * the table.
 */
#include "core/FormulaEvaluator.h"

#include <gtest/gtest.h>

namespace {

struct FormulaCase {
    const char* name;
    const char* formula;
    const char* result;
};

void PrintTo(const FormulaCase& c, std::ostream* os) {
    *os << c.name;
}

class EvalFormulaTest : public testing::TestWithParam<FormulaCase> {};

// The formula is printed on failure, since the case name alone does not show it.
TEST_P(EvalFormulaTest, GivesTheResultText) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(EvalFormula(QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
}

// Partial results are carried on as text of up to fifteen digits: 1/3 becomes 0.333333333333333,
// and three times that is 0.999999999999999. An error inside brackets is carried on in the same
// way, so ((1/0)) ends as an illegal character message while (1/0) still reports the zero divisor.
// A formula without an operator comes back as written, even 1.5.5. Any closing bracket ends any
// opening one.
const FormulaCase Cases[] = {
    {"ProductBeforeSum", "1+2*3", "7"},
    {"BracketFirst", "(1+2)*3", "9"},
    {"AllBracketKinds", "[1+2]*{3-1}", "6"},
    {"Quotient", "10/4", "2.5"},
    {"IntermediateKeepsFifteenDigits", "1/3*3", "0.999999999999999"},
    {"NegativeRightFactor", "2*-3", "-6"},
    {"SumWithNegativeProduct", "1+2*-3", "-5"},
    {"DifferenceWithNegativeProduct", "1-2*-3", "7"},
    {"TwoNegativeFactors", "-2*-3", "6"},
    {"NegativeSummand", "1+-2+3", "2"},
    {"DoubleMinus", "5--3+1", "9"},
    {"NegatedBracket", "-(2-5)", "3"},
    {"LargeProductInExponentForm", "99999999*99999999", "9.9999998E15"},
    {"PlainNumberUnchanged", "2.50", "2.50"},
    {"DivisionByWrittenZero", "1/0", "公式错误，除数为零，无意义！"},
    {"DivisionByNegatedZero", "1/-0", "公式错误，除数为零，无意义！"},
    {"DivisionByZeroWrittenOtherwise", "1/0.0", "公式错误！"},
    {"PlusAfterMinus", "5-+3", "公式错误！"},
    {"ProductOperandEndsAtTrailingMinus", "2*3-", "公式错误，尾字符是”+-*/”运算符！"},
    {"SumOperandEndsAtTrailingMinus", "5+3-", "公式错误，尾字符是+-运算符！"},
    {"TrailingPlus", "5+", "公式错误，尾字符是“+-”运算符！"},
    {"TrailingTimes", "3*", "公式错误，首或尾字符是*/运算符！"},
    {"LeadingTimes", "*3", "公式错误，首或尾字符是*/运算符！"},
    {"UnclosedBracket", "(1+2", "公式错误，没有配对的”)“！"},
    {"Comma", "2,5", "公式错误，公式含有非法运算符！"},
    {"EmptyText", "", "公式错误，公式为空！"},
    {"OnlyBlanks", "   ", "公式错误，公式为空！"},
    {"BlanksIgnored", "1 + 2", "3"},
    {"TabRefused", "1\t+2", "公式错误，公式含有非法运算符！"},
    {"UnknownWord", "数量*2", "公式错误，公式含有非法运算符！"},
    {"MixedBracketsClose", "[1+2)", "3"},
    {"StrayClosingBracket", "1+2)", "公式错误！"},
    {"BracketedDivisionByZero", "(1/0)", "公式错误，除数为零，无意义！"},
    {"MessageInsideOuterBracket", "((1/0))", "公式错误，公式含有非法运算符！"},
    {"MessageAsSummand", "2+(1/0)", "公式错误！"},
    {"BracketedTrailingTimes", "(3*)", "公式错误！"},
    {"EmptyBracket", "2*()", "公式错误！"},
    {"TinyResultTakenApartByAddition", "0.000001*1", "公式错误！"},
    {"SmallestFixedResult", "0.00001*1", "0.00001"},
    {"NumberWithTwoPoints", "1.5.5", "1.5.5"},
    {"LeadingZerosAndSign", "-007", "-7"},
    {"SignsCancel", "--3", "3"},
    {"LeadingPlusBelongsToNumber", "+5+3", "8"},
    {"MinusAfterLeadingPlusIsOperator", "+-5", "公式错误！"},
    {"DivisionLeftToRight", "8/2/2", "2"},
    {"ProductAfterDifference", "2*3-4*5", "-14"},
    {"SignOfRightOperandAppliesToItOnly", "2*-3*4", "-24"},
    {"LoneMinus", "-", "公式错误！"},
    {"TrailingSignRunAfterTimes", "2*--", "公式错误，尾字符是”+-*/”运算符！"},
    {"TrailingSignRunAfterPlus", "5+-", "公式错误，尾字符是+-运算符！"},
    {"ExponentResultFeedsProduct", "99999999*99999999*2", "1.99999996E16"},
    {"DeepBrackets", "((((((((((1+1))))))))))*2", "4"},
};

INSTANTIATE_TEST_SUITE_P(Formulas, EvalFormulaTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<FormulaCase>& info) { return info.param.name; });

// Writes ten to the given power as plain digits, so power(3) is "1000".
QString power(int zeros) {
    return QStringLiteral("1") + QString(zeros, u'0');
}

TEST(EvalFormulaRangeTest, ProductBeyondDoubleIsAnError) {
    // Each factor fits a double, but their product of 1e600 is far above the limit of about
    // 1.8e308.
    EXPECT_EQ(EvalFormula(power(300) + u'*' + power(300)), QStringLiteral("公式错误！"));
}

TEST(EvalFormulaRangeTest, OperandBeyondDoubleIsAnError) {
    // Here the operand itself is already too large, before anything is computed.
    EXPECT_EQ(EvalFormula(power(400) + QStringLiteral("-1")), QStringLiteral("公式错误！"));
}

TEST(EvalFormulaRangeTest, LargeOperandsWithinDoubleAreComputed) {
    // The counterpart: 1e301 is within the range and must not be refused merely for its length.
    EXPECT_EQ(EvalFormula(power(300) + QStringLiteral("*10")), QStringLiteral("1E301"));
}

} // namespace
