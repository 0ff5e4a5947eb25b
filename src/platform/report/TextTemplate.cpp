#include "platform/report/TextTemplate.h"

#include "platform/report/Value.h"

namespace report {

namespace {

// The index of the bracket that closes the one at `open`, or -1.
int closingBracket(const QString& text, int open) {
    int depth = 0;
    QChar quote;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

TextTemplate::TextTemplate(const QString& text, AggregateSink* aggregates) {
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        const int close = open < 0 ? -1 : closingBracket(text, open);
        if (close < 0) {
            addLiteral(text.mid(pos));
            break;
        }
        addLiteral(text.mid(pos, open - pos));
        const QString inner = text.mid(open + 1, close - open - 1);
        ExpressionError error;
        if (std::shared_ptr<const Expression> e = parseExpression(inner, aggregates, &error))
            m_segments.push_back({{}, std::move(e)});
        else
            addLiteral(text.mid(open, close - open + 1));
        if (error.tooDeep && m_fault.isEmpty())
            m_fault = error.message;
        pos = close + 1;
    }
}

void TextTemplate::addLiteral(const QString& text) {
    if (text.isEmpty())
        return;
    if (!m_segments.empty() && !m_segments.back().expression)
        m_segments.back().literal += text;
    else
        m_segments.push_back({text, nullptr});
}

QString TextTemplate::fill(const EvalContext& context, const DisplayFormat& format,
                           const std::function<QString(const QString&)>& escape) const {
    QString out;
    for (const Segment& s : m_segments) {
        if (!s.expression) {
            out += s.literal;
            continue;
        }
        const QString v = format.apply(s.expression->evaluate(context));
        out += escape ? escape(v) : v;
    }
    return out;
}

QVariant TextTemplate::value(const EvalContext& context) const {
    if (m_segments.size() == 1 && m_segments.front().expression)
        return m_segments.front().expression->evaluate(context);
    return fill(context);
}

bool TextTemplate::usesVariable(const QString& name) const {
    for (const Segment& s : m_segments)
        if (s.expression && s.expression->usesVariable(name))
            return true;
    return false;
}

bool TextTemplate::isConstant() const {
    return std::none_of(m_segments.begin(), m_segments.end(), [](const Segment& s) { return s.expression; });
}

} // namespace report
