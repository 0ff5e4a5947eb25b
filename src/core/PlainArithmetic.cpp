#include "core/PlainArithmetic.h"

#include "core/NumberText.h"

#include <cmath>

namespace {

constexpr int MaxDepth = 32;
constexpr double SmallestFixed = 1e-5;
constexpr double FirstLargeForm = 1e15;

// A recursive-descent reader; any deviation from the plain grammar makes it give up. The readers return
// plain values and note a give-up in m_failed (0 is returned then), which keeps the values in registers.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::optional<double> formula() {
        const double value = level(0);
        skipBlanks();
        if (m_failed || m_pos != m_text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    // The content of a bracket or the whole text: "-"* product, then (+|-) "-"* product ... (A leading "+"
    // takes the signs of results written after it for operators, so it is left to EvalFormula.) Operands
    // are read with their signs; each sum goes through its number text, and so does a signed operand that
    // stands alone.
    double level(int depth) {
        if (depth > MaxDepth || peek() == '+') {
            return fail();
        }
        const int minus = minusRun();
        double value = signedProduct(depth, minus);
        const bool alone = peek() != '+' && peek() != '-';
        while (!m_failed && (peek() == '+' || peek() == '-')) {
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
        while (!m_failed && (peek() == '*' || peek() == '/')) {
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
        if (peek() != '(') {
            return number();
        }
        ++m_pos;
        const double value = level(depth + 1);
        if (peek() != ')') {
            return fail();
        }
        ++m_pos;
        return value;
    }

    // Digits with an optional "."; an "E", a second "." or a bracket right after it is not plain.
    double number() {
        skipBlanks();
        char buffer[64];
        std::size_t size = 0;
        bool point = false;
        for (; m_pos < m_text.size(); ++m_pos) {
            const char c = m_text[m_pos];
            if (c == ' ') {
                continue;
            }
            if (!((c >= '0' && c <= '9') || (c == '.' && !point)) || size == sizeof buffer) {
                break;
            }
            point = point || c == '.';
            buffer[size++] = c;
        }
        const char next = peek();
        if (next == '.' || next == '(' || (next >= '0' && next <= '9')) {
            return fail();
        }
        return valueOr(NumberValue(std::string_view(buffer, size)));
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
        while (peek() == '-') {
            ++minus;
            ++m_pos;
        }
        return minus;
    }

    // The next character that is not a blank, with the brackets [ { and ] } read as ( and ).
    char peek() {
        skipBlanks();
        if (m_pos >= m_text.size()) {
            return '\0';
        }
        const char c = m_text[m_pos];
        return c == '[' || c == '{' ? '(' : c == ']' || c == '}' ? ')' : c;
    }

    char take() {
        const char c = peek();
        ++m_pos;
        return c;
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') {
            ++m_pos;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace

std::optional<double> EvaluatePlainArithmetic(std::string_view formula) {
    return Reader(formula).formula();
}
