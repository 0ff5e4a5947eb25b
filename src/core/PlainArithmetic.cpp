#include "core/PlainArithmetic.h"

#include "core/ArithmeticReader.h"

namespace {

// The characters of a formula text.
class CharSource {
public:
    explicit CharSource(std::string_view text) : m_text(text) {}

    char peek() {
        skipBlanks();
        if (m_pos >= m_text.size()) {
            return '\0';
        }
        const char c = m_text[m_pos];
        if (c == '\0') {
            return '\x01'; // a NUL in the text is no end
        }
        return c == '[' || c == '{' ? '(' : c == ']' || c == '}' ? ')' : c;
    }

    void skip() {
        skipBlanks();
        ++m_pos;
    }

    static int operandSign() { return 0; }

    // Digits with an optional "." (blanks between them are passed over); an "E", a second "." or a bracket
    // right after it is not plain.
    std::optional<double> number() {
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
            return std::nullopt;
        }
        return NumberValue(std::string_view(buffer, size));
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') {
            ++m_pos;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<double> EvaluatePlainArithmetic(std::string_view formula) {
    CharSource source(formula);
    return ArithmeticReader<CharSource>(source).formula();
}
