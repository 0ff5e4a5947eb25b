#include "note/TokenFormula.h"

#include "core/NumberText.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Private-use characters stand for replaced tokens while the occurrences are looked for.
constexpr char16_t FirstMarker = 0xE000;
constexpr qsizetype CacheLimit = 64;

bool isMarker(QChar c) {
    return c.unicode() >= FirstMarker && c.unicode() < FirstMarker + 0x100;
}

// A token with digits ("参数10") can arise where "参数" and digits stand right before a replaced token.
bool canMakeToken(const QString& text) {
    static const QString ParameterWord = QStringLiteral("参数");
    for (qsizetype at = text.indexOf(ParameterWord); at >= 0; at = text.indexOf(ParameterWord, at + 1)) {
        qsizetype next = at + ParameterWord.size();
        while (next < text.size() && text[next] >= u'0' && text[next] <= u'9') {
            ++next;
        }
        if (next < text.size() && isMarker(text[next])) {
            return true;
        }
    }
    return false;
}

} // namespace

TokenFormula::TokenFormula(const QString& formula, std::span<const Token> order)
    : m_formula(formula), m_order(order) {
    QString marked = formula;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (isMarker(marked[i])) {
            return;
        }
    }
    for (const Token& token : order) {
        marked.replace(token.word, QChar(char16_t(FirstMarker + token.slot)));
        if (canMakeToken(marked)) {
            return;
        }
    }
    Segment segment;
    for (QChar c : marked) {
        if (isMarker(c)) {
            segment.slot = c.unicode() - FirstMarker;
            m_segments.push_back(std::move(segment));
            segment = Segment();
        } else if (c.unicode() <= 0x7F) {
            segment.literal += char(c.unicode());
        } else {
            m_segments.clear();
            return;
        }
    }
    m_segments.push_back(std::move(segment));
    m_hasSegments = true;
    readPieces();
}

namespace {

using Piece = TokenFormula::Piece;
using Step = TokenFormula::Step;

// The bracket depth at which the reading gives up, as ArithmeticReader does.
constexpr int MaxDepth = 32;
constexpr std::size_t StackCapacity = 64;

// The pieces read as ArithmeticReader reads plain arithmetic, into the steps that compute what it computes:
// operands are pushed, each operator takes the two values on top, and the signs of a run of "-" (with that of
// a token value after it) apply where the reader applies them. Which way the reading goes depends only on the
// kinds of the pieces, so a reading that gives up does so for any values: then there are no steps.
class StepWriter {
public:
    explicit StepWriter(const std::vector<Piece>& pieces) : m_pieces(pieces) {}

    std::optional<std::vector<Step>> steps() {
        level(0);
        if (m_failed || peek() != '\0' || m_highest > StackCapacity) {
            return std::nullopt;
        }
        return std::move(m_steps);
    }

private:
    // A run of "-" and the slot of the token after it, whose sign joins them.
    struct Minus {
        int count = 0;
        int slot = -1;
        bool any() const { return count > 0 || slot >= 0; }
    };

    char peek() const {
        if (m_at >= m_pieces.size()) {
            return '\0';
        }
        const char kind = m_pieces[m_at].kind;
        return kind == 't' ? 'n' : kind;
    }

    char take() { return m_at < m_pieces.size() ? m_pieces[m_at++].kind : '\0'; }

    Minus minusRun() {
        Minus minus;
        while (peek() == '-') {
            ++minus.count;
            ++m_at;
        }
        if (m_at < m_pieces.size() && m_pieces[m_at].kind == 't') {
            minus.slot = m_pieces[m_at].slot;
        }
        return minus;
    }

    void add(Step::Kind kind, Minus minus, int pushed) {
        m_steps.push_back({kind, minus.count, minus.slot, 0});
        m_height += std::size_t(pushed);
        m_highest = std::max(m_highest, m_height);
    }

    void level(int depth) {
        if (depth > MaxDepth || peek() == '+') {
            m_failed = true;
            return;
        }
        const Minus first = minusRun();
        product(depth);
        if (first.any()) {
            add(Step::Negate, first, 0);
        }
        const bool alone = peek() != '+' && peek() != '-';
        while (!m_failed && (peek() == '+' || peek() == '-')) {
            const Step::Kind kind = take() == '+' ? Step::Add : Step::Subtract;
            const Minus minus = minusRun();
            product(depth);
            add(kind, minus, -1);
        }
        if (alone && first.any()) {
            add(Step::WriteSigned, first, 0);
        }
    }

    void product(int depth) {
        factor(depth);
        while (!m_failed && (peek() == '*' || peek() == '/')) {
            const Step::Kind kind = take() == '*' ? Step::Multiply : Step::Divide;
            const Minus minus = minusRun();
            factor(depth);
            add(kind, minus, -1);
        }
    }

    void factor(int depth) {
        if (peek() != '(') {
            number();
            return;
        }
        ++m_at;
        level(depth + 1);
        if (peek() != ')') {
            m_failed = true;
            return;
        }
        ++m_at;
    }

    // Right after a number the text may not go on with another number or a bracket.
    void number() {
        if (peek() != 'n') {
            m_failed = true;
            return;
        }
        const Piece& piece = m_pieces[m_at++];
        if (m_at < m_pieces.size() && (m_pieces[m_at].kind == 'n' || m_pieces[m_at].kind == '(')) {
            m_failed = true;
            return;
        }
        if (piece.kind == 'n') {
            m_steps.push_back({Step::Number, 0, -1, piece.number});
        } else {
            m_steps.push_back({Step::Token, 0, piece.slot, 0});
        }
        m_highest = std::max(m_highest, ++m_height);
    }

    const std::vector<Piece>& m_pieces;
    std::size_t m_at = 0;
    std::vector<Step> m_steps;
    std::size_t m_height = 0;
    std::size_t m_highest = 0;
    bool m_failed = false;
};

constexpr double SmallestFixedValue = 1e-5;
constexpr double FirstLargeFormValue = 1e15;

// A value as its number text writes it back; false where that text is no plain number (not finite, or in
// exponent form).
bool written(double value, double& out) {
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) ||
        (value != 0 && (magnitude < SmallestFixedValue || magnitude >= FirstLargeFormValue))) {
        return false;
    }
    out = ThroughNumberText(value).value_or(0);
    return true;
}

// The values on the stack while the steps are taken.
struct Stack {
    std::array<double, StackCapacity> values;
    std::size_t size = 0;
};

// The minus signs a step applies: those written before its operand and that of a negative token value.
int minusSigns(const Step& step, std::span<const double> values) {
    return step.minus + (step.slot >= 0 && values[std::size_t(step.slot)] < 0 ? 1 : 0);
}

// Takes one step; false where the formula gives up.
bool takeStep(const Step& step, std::span<const double> values, Stack& stack) {
    switch (step.kind) {
    case Step::Number:
        stack.values[stack.size++] = step.number;
        return true;
    case Step::Token:
        // The sign goes with the minus signs before the value.
        return written(std::fabs(values[std::size_t(step.slot)]), stack.values[stack.size++]);
    default:
        break;
    }
    double& top = stack.values[stack.size - 1];
    const bool negative = minusSigns(step, values) % 2 != 0;
    switch (step.kind) {
    case Step::Negate:
        top = negative ? -top : top;
        return true;
    case Step::WriteSigned:
        return minusSigns(step, values) == 0 || written(top, top);
    default:
        break;
    }
    const double right = top;
    double& left = stack.values[--stack.size - 1];
    switch (step.kind) {
    case Step::Multiply:
        return written(negative ? -(left * right) : left * right, left);
    case Step::Divide:
        return right != 0 && written(negative ? -(left / right) : left / right, left);
    case Step::Add:
        return written(left + (negative ? -right : right), left);
    case Step::Subtract:
        return written(left - (negative ? -right : right), left);
    default:
        return false;
    }
}

double finish(std::span<const Step> steps, std::span<const double> values, Stack& stack) {
    for (const Step& step : steps) {
        if (!takeStep(step, values, stack)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return stack.values[0];
}

} // namespace

// The segments as pieces, reading numbers as the character reader does. Anything the pieces could not stand
// for leaves the formula without them: a character outside plain arithmetic, a token right before or after a
// number or another token (its text would run into theirs), a token before "." or a bracket.
void TokenFormula::readPieces() {
    enum class Last { Other, Number, Token };
    Last last = Last::Other;
    std::vector<Piece> pieces;
    for (const Segment& segment : m_segments) {
        const std::string& text = segment.literal;
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == ' ') {
                ++i;
                continue;
            }
            if ((c >= '0' && c <= '9') || c == '.') {
                if (last == Last::Token) {
                    return;
                }
                std::string digits;
                bool point = false;
                for (; i < text.size(); ++i) {
                    const char d = text[i];
                    if (d == ' ') {
                        continue;
                    }
                    if (!((d >= '0' && d <= '9') || (d == '.' && !point)) || digits.size() == 64) {
                        break;
                    }
                    point = point || d == '.';
                    digits += d;
                }
                const std::optional<double> number = NumberValue(std::string_view(digits));
                if (!number || (i < text.size() && text[i] == '.') ||
                    (i == text.size() && segment.slot >= 0)) {
                    return;
                }
                pieces.push_back({'n', *number, -1});
                last = Last::Number;
                continue;
            }
            const char kind = c == '[' || c == '{' ? '(' : c == ']' || c == '}' ? ')' : c;
            if (std::string_view("+-*/()").find(kind) == std::string_view::npos) {
                return;
            }
            if (last == Last::Token && kind == '(') {
                return;
            }
            pieces.push_back({kind, 0, -1});
            last = Last::Other;
            ++i;
        }
        if (segment.slot >= 0) {
            if (last != Last::Other) {
                return;
            }
            pieces.push_back({'t', 0, segment.slot});
            last = Last::Token;
        }
    }
    if (std::optional<std::vector<Step>> steps = StepWriter(pieces).steps()) {
        m_steps = std::move(*steps);
        m_hasSteps = true;
    }
}

double TokenFormula::valueOrNaN(std::span<const double> values) const {
    if (!m_hasSteps) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    Stack stack;
    return finish(m_steps, values, stack);
}

std::array<double, 2> TokenFormula::valuesOrNaN(std::span<const double> first,
                                                std::span<const double> second) const {
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    if (!m_hasSteps) {
        return {None, None};
    }
    Stack stack;
    std::size_t at = 0;
    for (; at < m_steps.size(); ++at) {
        const int slot = m_steps[at].slot;
        if (slot >= 0 && std::bit_cast<quint64>(first[std::size_t(slot)]) !=
                             std::bit_cast<quint64>(second[std::size_t(slot)])) {
            break;
        }
        if (!takeStep(m_steps[at], first, stack)) {
            return {None, None};
        }
    }
    const std::span<const Step> rest = std::span(m_steps).subspan(at);
    Stack other;
    other.size = stack.size;
    std::copy_n(stack.values.begin(), stack.size, other.values.begin());
    return {finish(rest, first, stack), finish(rest, second, other)};
}

void TokenFormula::write(std::span<const double> values, std::string& out) const {
    out.clear();
    char number[NumberTextCapacity];
    for (const Segment& segment : m_segments) {
        out += segment.literal;
        if (segment.slot >= 0) {
            out.append(number, std::size_t(WriteNumberText(values[std::size_t(segment.slot)], number)));
        }
    }
}

QString TokenFormula::replaced(std::span<const double> values) const {
    QString text = m_formula;
    for (const Token& token : m_order) {
        if (text.contains(token.word)) {
            text.replace(token.word, NumberText(values[std::size_t(token.slot)]));
        }
    }
    return text;
}

std::shared_ptr<const TokenFormula> TokenFormula::of(const QString& formula, std::span<const Token> order) {
    using Known = std::vector<std::shared_ptr<const TokenFormula>>;
    thread_local QHash<QString, Known> cache;
    if (cache.size() > CacheLimit) {
        cache.clear();
    }
    Known& forText = cache[formula];
    for (const auto& known : forText) {
        if (known->m_order.data() == order.data()) {
            return known;
        }
    }
    forText.push_back(std::make_shared<const TokenFormula>(formula, order));
    return forText.back();
}
