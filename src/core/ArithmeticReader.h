#pragma once

#include "core/NumberText.h"

#include <cmath>
#include <optional>

// The reading of plain arithmetic as EvaluatePlainArithmetic describes it, over a source of characters or of
// tokens prepared once per formula. A Source gives:
//   char peek()        the next character that is not a blank, the brackets [ { ] } read as ( ), '\0' at the
//   end; void skip()        past that character; int operandSign()  1 when the operand that follows carries a
//   minus sign of its own (a value put in), else 0; std::optional<double> number()  the operand at this place
//   and past it, with the checks of what may follow
//                      it; nullopt when it is not plain.
// The readers return plain values and note a give-up in m_failed (0 is returned then), which keeps the values
// in registers.
template <typename Source> class ArithmeticReader {
public:
    explicit ArithmeticReader(Source& source) : m_source(source) {}

    std::optional<double> formula() {
        const double value = level(0);
        if (m_failed || m_source.peek() != '\0') {
            return std::nullopt;
        }
        return value;
    }

private:
    static constexpr int MaxDepth = 32;
    static constexpr double SmallestFixed = 1e-5;
    static constexpr double FirstLargeForm = 1e15;

    // The content of a bracket or the whole text: "-"* product, then (+|-) "-"* product ... (A leading "+"
    // takes the signs of results written after it for operators, so it is left to EvalFormula.) Operands
    // are read with their signs; each sum goes through its number text, and so does a signed operand that
    // stands alone.
    double level(int depth) {
        if (depth > MaxDepth || m_source.peek() == '+') {
            return fail();
        }
        const int minus = minusRun();
        double value = signedProduct(depth, minus);
        const bool alone = m_source.peek() != '+' && m_source.peek() != '-';
        while (!m_failed && (m_source.peek() == '+' || m_source.peek() == '-')) {
            const bool add = take() == '+';
            const double right = signedProduct(depth, minusRun());
            value = written(add ? value + right : value - right);
        }
        if (alone && minus > 0) {
            return written(value);
        }
        return value;
    }

    double signedProduct(int depth, int minus) {
        const double value = product(depth);
        return minus % 2 ? -value : value;
    }

    double product(int depth) {
        double value = factor(depth);
        while (!m_failed && (m_source.peek() == '*' || m_source.peek() == '/')) {
            const bool multiply = take() == '*';
            const int minus = minusRun();
            const double right = factor(depth);
            if (!multiply && right == 0) {
                return fail();
            }
            const double result = multiply ? value * right : value / right;
            value = written(minus % 2 ? -result : result);
        }
        return value;
    }

    double factor(int depth) {
        if (m_source.peek() != '(') {
            return valueOr(m_source.number());
        }
        m_source.skip();
        const double value = level(depth + 1);
        if (m_source.peek() != ')') {
            return fail();
        }
        m_source.skip();
        return value;
    }

    // A result as EvalFormula writes it back: through its number text, and only in the fixed form.
    double written(double value) {
        const double magnitude = std::fabs(value);
        if (m_failed || !std::isfinite(value) ||
            (value != 0 && (magnitude < SmallestFixed || magnitude >= FirstLargeForm))) {
            return fail();
        }
        return valueOr(ThroughNumberText(value));
    }

    double valueOr(const std::optional<double>& value) { return value ? *value : fail(); }

    double fail() {
        m_failed = true;
        return 0;
    }

    int minusRun() {
        int minus = 0;
        while (m_source.peek() == '-') {
            ++minus;
            m_source.skip();
        }
        return minus + m_source.operandSign();
    }

    char take() {
        const char c = m_source.peek();
        m_source.skip();
        return c;
    }

    Source& m_source;
    bool m_failed = false;
};
