#include "bills/TokenFormula.h"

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
