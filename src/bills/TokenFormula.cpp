#include "bills/TokenFormula.h"

#include "core/ArithmeticReader.h"
#include "core/NumberText.h"

#include <QHash>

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

constexpr double SmallestFixedValue = 1e-5;
constexpr double FirstLargeFormValue = 1e15;

// The pieces of a formula with the values of its tokens, as a source of ArithmeticReader.
class PieceSource {
public:
    PieceSource(const std::vector<TokenFormula::Piece>& pieces, std::span<const double> values)
        : m_pieces(pieces), m_values(values) {}

    char peek() const {
        if (m_at >= m_pieces.size()) {
            return '\0';
        }
        const char kind = m_pieces[m_at].kind;
        return kind == 'n' || kind == 't' ? 'n' : kind;
    }
    void skip() { ++m_at; }

    // A negative value is written with its minus sign, which joins the signs before it.
    int operandSign() const { return peek() == 'n' && tokenValue() < 0 ? 1 : 0; }

    std::optional<double> number() {
        if (peek() != 'n') {
            return std::nullopt;
        }
        const TokenFormula::Piece& piece = m_pieces[m_at++];
        // Right after a number the text may not go on with another number or a bracket.
        if (m_at < m_pieces.size() && (m_pieces[m_at].kind == 'n' || m_pieces[m_at].kind == '(')) {
            return std::nullopt;
        }
        if (piece.kind == 'n') {
            return piece.number;
        }
        const double magnitude = std::fabs(m_values[std::size_t(piece.slot)]);
        // Not finite or in exponent form: the text is no plain arithmetic.
        if (!std::isfinite(magnitude) ||
            (magnitude != 0 && (magnitude < SmallestFixedValue || magnitude >= FirstLargeFormValue))) {
            return std::nullopt;
        }
        return ThroughNumberText(magnitude);
    }

private:
    double tokenValue() const {
        const TokenFormula::Piece& piece = m_pieces[m_at];
        return piece.kind == 't' ? m_values[std::size_t(piece.slot)] : 0;
    }

    const std::vector<TokenFormula::Piece>& m_pieces;
    std::span<const double> m_values;
    std::size_t m_at = 0;
};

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
    m_pieces = std::move(pieces);
    m_hasPieces = true;
}

std::optional<double> TokenFormula::value(std::span<const double> values) const {
    if (!m_hasPieces) {
        return std::nullopt;
    }
    PieceSource source(m_pieces, values);
    return ArithmeticReader<PieceSource>(source).formula();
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
