/*
 * Compares FormulaValue with the double read back from the text of EvalFormula, first on a
 * hand-picked list and then on random texts. Both tests go through expectSameAsText, which also
 * takes two missing values as agreement, so neither test states what a formula should come to. The
 * random texts come from FormulaGenerator, whose expression and operand call each other to nest
 * brackets. Its draws share one seeded engine, so the order of the calls decides the texts.
 */
#include "core/FormulaEvaluator.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// FormulaValue computes plain arithmetic directly; whatever the formula, it must give what reading the
// text of EvalFormula gives.
void expectSameAsText(const QString& formula) {
    // A result that NumberValue cannot read as a number becomes an empty optional here, which is
    // how formulas without a value are compared.
    const std::optional<double> text = NumberValue(EvalFormula(formula));
    const std::optional<double> direct = FormulaValue(formula);
    // A failed ASSERT returns from this helper only, not from the calling test. It also guards the
    // use of *direct below, since text and direct then both hold a value.
    ASSERT_EQ(direct.has_value(), text.has_value()) << formula.toStdString();
    if (text) {
        // The text carries 15 significant digits, so the comparison of the doubles that follows is
        // the stricter one and shows a difference in the last bits.
        EXPECT_EQ(NumberText(*direct), NumberText(*text)) << formula.toStdString();
        EXPECT_EQ(*direct, *text) << formula.toStdString();
    }
}

// Malformed texts stand among the valid ones because a missing value has to agree too.
TEST(FormulaValueTest, AgreesWithEvalFormulaOnCraftedFormulas) {
    for (const char* formula :
         {"1+2*3",
          "(1+2)*3",
          "[1+2]*{3-1}",
          "10/4",
          "1/3*3",
          "2*-3",
          "1+2*-3",
          "1-2*-3",
          "-2*-3",
          "1+-2+3",
          "5--3+1",
          "-(2-5)",
          "99999999*99999999",
          "2.50",
          "1/0",
          "1/-0",
          "1/0.0",
          "5-+3",
          "2*3-",
          "5+3-",
          "5+",
          "3*",
          "(1+2",
          "2,5",
          "",
          " ",
          "1 + 2",
          "[1+2)",
          "1+2)",
          "(1/0)",
          "((1/0))",
          "2+(1/0)",
          "(3*)",
          "2*()",
          "0.000001*1",
          "0.000001",
          "-0.000001+1",
          "0.00001*1",
          "1.5.5",
          "-007",
          "--3",
          "+5+3",
          "+-5",
          "+(2)",
          "(+2)*3",
          "2(3)",
          "(2)(3)",
          "-1.23456789012345678",
          "-1.23456789012345678+1",
          "1+-1.23456789012345678",
          "+1.23456789012345678",
          "(1.23456789012345678)",
          "-(1.23456789012345678)",
          "(0-3)*(0-2)",
          "1-(0-3)*2",
          "5.*2",
          ".5*2",
          "2*.",
          "999999999999999.9*1",
          "1 2*3",
          "2 . 5*2",
          "0/5",
          "-0",
          "-0*1",
          "1/3+1/3+1/3",
          "1/7*7-1",
          "(((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))))*2"}) {
        expectSameAsText(QString::fromUtf8(formula));
    }
}

// Random texts over the formula alphabet, most of them well formed.
class FormulaGenerator {
public:
    explicit FormulaGenerator(unsigned seed) : m_random(seed) {}

    QString formula() {
        QString text;
        expression(text, 0);
        // About one text in twenty gets a stray character. The position runs from 0 to the length
        // itself, so it can also land in front or at the end, and 13 is the number of characters
        // in the literal.
        if (pick(20) == 0) {
            text.insert(int(pick(unsigned(text.size()) + 1)), QChar(u"+-*/()[]{} .0"[pick(13)]));
        }
        return text;
    }

private:
    // Gives 0 to n - 1. The caller must pass at least 1, as 0 - 1 would wrap to the largest
    // unsigned.
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(m_random); }

    void expression(QString& text, int depth) {
        const unsigned terms = 1 + pick(4);
        for (unsigned i = 0; i < terms; ++i) {
            if (i > 0) {
                text += QChar(u"+-*/"[pick(4)]);
            }
            // Runs before the first operand as well and may add several signs, as in "-2*--3".
            while (pick(4) == 0) {
                text += u'-';
            }
            operand(text, depth);
        }
    }

    void operand(QString& text, int depth) {
        // Brackets open at depths 0, 1 and 2 only, which ends the recursion with expression after
        // three levels.
        if (depth < 3 && pick(4) == 0) {
            const unsigned kind = pick(3);
            text += QChar(u"([{"[kind]);
            expression(text, depth + 1);
            // The closing bracket is drawn apart from the opening one, so on average two pairs in
            // three do not match, such as "[1+2)".
            text += QChar(u")]}"[pick(3)]);
            return;
        }
        // Besides plain numbers there are forms such as "00", "5." and ".5", values of 17 digits
        // that lose some as text, and 0.000001, which NumberText writes with an exponent while
        // 0.00001 stays fixed.
        static const char* const Numbers[] = {"0",
                                              "1",
                                              "2",
                                              "3",
                                              "7",
                                              "10",
                                              "1000",
                                              "0.5",
                                              "2.50",
                                              "0.1",
                                              "0.3",
                                              "1.005",
                                              "0.000001",
                                              "0.00001",
                                              "123456789012",
                                              "99999999",
                                              "1.2345678901234567",
                                              "3.3333333333333333",
                                              "0.0",
                                              "00",
                                              "5.",
                                              ".5"};
        text += QLatin1StringView(Numbers[pick(std::size(Numbers))]);
    }

    std::mt19937 m_random;
};

TEST(FormulaValueTest, AgreesWithEvalFormulaOnRandomFormulas) {
    FormulaGenerator generator(20230829);
    for (int i = 0; i < 30000; ++i) {
        expectSameAsText(generator.formula());
        // The helper's ASSERT cannot end this loop by itself; without this check the other texts
        // would still run after a missing value on one side.
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
