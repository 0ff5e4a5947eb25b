#include "platform/report/Expression.h"
#include "platform/report/ExpressionNode.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace report {

namespace {

using Node = ExpressionNode;
using Op = ExpressionNode::Op;
using NodePtr = std::unique_ptr<Node>;

struct Token {
    enum class Type { End, Number, String, Ident, Field, Symbol };
    Type type = Type::End;
    QString text;  // identifier, symbol, string or data set of a field
    QString field; // field of a <data set."field"> token
    double number = 0;
    int start = 0; // where the token begins in the text
};

Token token(Token::Type type, const QString& text, const QString& field = {}) {
    return {type, text, field, 0, 0};
}

// A fault in the text, with the character where it was found (from 0).
struct ParseError : std::runtime_error {
    ParseError(const char* what, int at, bool nesting = false)
        : std::runtime_error(what), position(at), tooDeep(nesting) {}
    int position;
    bool tooDeep;
};

const std::string TooDeepText = "表达式嵌套的层数太多（最多" + std::to_string(MaxExpressionDepth) + "层）";
const char* const TooDeep = TooDeepText.c_str();

const struct {
    const char* name;
    AggregateKind kind;
} Aggregates[] = {{"SUM", AggregateKind::Sum},
                  {"COUNT", AggregateKind::Count},
                  {"AVG", AggregateKind::Avg},
                  {"MIN", AggregateKind::Min},
                  {"MAX", AggregateKind::Max}};

// The binary operators from the weakest to the strongest binding; "not" binds between "and" and the
// comparisons, which do not chain.
const std::vector<std::vector<std::pair<const char*, Op>>> Levels = {
    {{"or", Op::Or}},
    {{"and", Op::And}},
    {{"=", Op::Eq}, {"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}},
    {{"+", Op::Add}, {"-", Op::Sub}},
    {{"*", Op::Mul}, {"/", Op::Div}},
};
constexpr size_t ComparisonLevel = 2;

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

class Lexer {
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    Token next() {
        skipBlanks();
        const int start = m_pos;
        Token t = read();
        t.start = start;
        return t;
    }

private:
    Token read() {
        if (m_pos >= m_text.size())
            return {};
        const QChar c = m_text[m_pos];
        if (c.isDigit() || (c == QLatin1Char('.') && peekDigit(1)))
            return number();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return string(c);
        if (isIdentStart(c))
            return identifier();
        if (c == QLatin1Char('<')) {
            if (Token t; fieldReference(t))
                return t;
        }
        return symbol();
    }
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool peekDigit(int offset) const {
        return m_pos + offset < m_text.size() && m_text[m_pos + offset].isDigit();
    }
    Token number() {
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        Token t = token(Token::Type::Number, m_text.mid(start, m_pos - start));
        bool ok = false;
        t.number = t.text.toDouble(&ok);
        if (!ok)
            throw ParseError("数字写法有误", start);
        return t;
    }
    Token string(QChar quote) {
        QString out;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != quote) {
                out += c;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                out += quote;
                ++m_pos;
                continue;
            }
            return token(Token::Type::String, out);
        }
        throw ParseError("文字缺少结束的引号", m_pos);
    }
    Token identifier() {
        const int start = m_pos;
        while (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
            ++m_pos;
        return token(Token::Type::Ident, m_text.mid(start, m_pos - start));
    }
    // <dataset."field"> or <dataset.field>
    bool fieldReference(Token& t) {
        static const QRegularExpression re(
            QString::fromUtf8(R"re(\G<\s*(\w+)\s*\.\s*(?:"([^"]*)"|([^\s<>"]+))\s*>)re"),
            QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch m = re.match(m_text, m_pos);
        if (!m.hasMatch())
            return false;
        m_pos = m.capturedEnd();
        t = token(Token::Type::Field, m.captured(1), m.hasCaptured(2) ? m.captured(2) : m.captured(3));
        return true;
    }
    Token symbol() {
        static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString& s : two)
            if (m_text.mid(m_pos, 2) == s) {
                m_pos += 2;
                return token(Token::Type::Symbol, s);
            }
        static const QString one = QStringLiteral("+-*/=<>(),.");
        if (!one.contains(m_text[m_pos]))
            throw ParseError("无法识别的字符", m_pos);
        return token(Token::Type::Symbol, QString(m_text[m_pos++]));
    }

    const QString& m_text;
    int m_pos = 0;
};

NodePtr makeNode(Node::Kind kind, Op op = Op::None) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->op = op;
    return n;
}

// Makes `child` one of the children of `parent`; a tree that would grow past the depth the evaluation may
// walk is refused (a chain of operators nests without the parser nesting).
void adopt(Node& parent, NodePtr child, int at) {
    if (child->depth >= MaxExpressionDepth)
        throw ParseError(TooDeep, at, true);
    parent.depth = std::max(parent.depth, child->depth + 1);
    parent.children.push_back(std::move(child));
}

class Parser {
public:
    Parser(const QString& text, AggregateSink* sink) : m_lexer(text), m_sink(sink) { advance(); }

    NodePtr parseAll() {
        const Nesting top(*this);
        NodePtr n = binaryLevel(0);
        if (m_tok.type != Token::Type::End)
            throw ParseError("表达式后面有多余的内容", m_tok.start);
        return n;
    }

private:
    // Counts the parser's own nesting (brackets, signs, "not", arguments) while a rule runs.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : m_depth(++p.m_depth), m_parser(p) {
            if (m_depth > MaxExpressionDepth)
                throw ParseError(TooDeep, p.m_tok.start, true);
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int m_depth;
        Parser& m_parser;
    };

    NodePtr binary(Op op, NodePtr a, NodePtr b) {
        NodePtr n = makeNode(Node::Kind::Binary, op);
        const int at = m_tok.start;
        adopt(*n, std::move(a), at);
        adopt(*n, std::move(b), at);
        return n;
    }
    NodePtr unaryNode(Op op, NodePtr operand) {
        NodePtr n = makeNode(Node::Kind::Unary, op);
        adopt(*n, std::move(operand), m_tok.start);
        return n;
    }

    void advance() { m_tok = m_lexer.next(); }
    bool isSymbol(const char* s) const {
        return m_tok.type == Token::Type::Symbol && m_tok.text == QLatin1String(s);
    }
    // A symbol, or a keyword in any case.
    bool isOperator(const char* s) const {
        return isSymbol(s) || (m_tok.type == Token::Type::Ident &&
                               m_tok.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0);
    }
    void expect(const char* s) {
        if (!isSymbol(s))
            throw ParseError(std::strcmp(s, "(") == 0 ? "此处缺少数值或“(”" : "此处缺少“)”", m_tok.start);
        advance();
    }
    Op operatorAt(size_t level) const {
        for (const auto& [text, op] : Levels[level])
            if (isOperator(text))
                return op;
        return Op::None;
    }

    NodePtr binaryLevel(size_t level) {
        if (level == Levels.size())
            return unary();
        if (level == ComparisonLevel && isOperator("not")) {
            const Nesting nested(*this);
            advance();
            return unaryNode(Op::Not, binaryLevel(level));
        }
        NodePtr n = binaryLevel(level + 1);
        for (Op op = operatorAt(level); op != Op::None; op = operatorAt(level)) {
            advance();
            n = binary(op, std::move(n), binaryLevel(level + 1));
            if (level == ComparisonLevel)
                break;
        }
        return n;
    }
    NodePtr unary() {
        const Nesting nested(*this);
        if (isSymbol("+")) {
            advance();
            return unary();
        }
        if (!isSymbol("-"))
            return primary();
        advance();
        return unaryNode(Op::Neg, unary());
    }
    NodePtr primary() {
        const Token t = m_tok;
        switch (t.type) {
        case Token::Type::Number:
        case Token::Type::String: {
            advance();
            NodePtr n = makeNode(Node::Kind::Literal);
            n->literal = t.type == Token::Type::Number ? QVariant(t.number) : QVariant(t.text);
            return n;
        }
        case Token::Type::Field:
            advance();
            return field(t.text, t.field);
        case Token::Type::Ident:
            advance();
            return afterIdentifier(t.text);
        default:
            break;
        }
        expect("(");
        NodePtr n = binaryLevel(0);
        expect(")");
        return n;
    }
    NodePtr field(const QString& dataSet, const QString& name) {
        NodePtr n = makeNode(Node::Kind::Field);
        n->name = dataSet;
        n->field = name;
        return n;
    }
    NodePtr afterIdentifier(const QString& name) {
        if (isSymbol(".")) {
            advance();
            if (m_tok.type != Token::Type::String && m_tok.type != Token::Type::Ident)
                throw ParseError("此处应为字段名", m_tok.start);
            const QString f = m_tok.text;
            advance();
            return field(name, f);
        }
        if (!isSymbol("(")) {
            NodePtr n = makeNode(Node::Kind::Variable);
            n->name = name;
            return n;
        }
        advance();
        std::vector<NodePtr> args = arguments();
        return call(name, std::move(args));
    }
    std::vector<NodePtr> arguments() {
        std::vector<NodePtr> args;
        if (isSymbol(")")) {
            advance();
            return args;
        }
        args.push_back(binaryLevel(0));
        while (isSymbol(",")) {
            advance();
            args.push_back(binaryLevel(0));
        }
        expect(")");
        return args;
    }
    NodePtr call(const QString& name, std::vector<NodePtr> args) {
        for (const auto& a : Aggregates)
            if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
                return aggregate(a.kind, std::move(args));
        if (name.compare(QLatin1String("IIF"), Qt::CaseInsensitive) == 0) {
            if (args.size() != 3)
                throw ParseError("IIF 需要三个参数", m_tok.start);
            return withChildren(makeNode(Node::Kind::Iif), std::move(args));
        }
        NodePtr n = makeNode(Node::Kind::Call);
        n->name = name;
        return withChildren(std::move(n), std::move(args));
    }
    NodePtr withChildren(NodePtr n, std::vector<NodePtr> children) {
        for (NodePtr& c : children)
            adopt(*n, std::move(c), m_tok.start);
        return n;
    }
    // SUM(expression, BandName): the band is named by a bare identifier.
    NodePtr aggregate(AggregateKind kind, std::vector<NodePtr> args) {
        if (args.empty() || args.size() > 2)
            throw ParseError("合计函数需要一个表达式和一个栏名", m_tok.start);
        QString band;
        if (kind == AggregateKind::Count && args.size() == 1 && args[0]->kind == Node::Kind::Variable) {
            band = args[0]->name; // COUNT(MasterData1) counts the band's rows
            args[0] = makeNode(Node::Kind::Literal);
            args[0]->literal = 1;
        }
        if (args.size() == 2) {
            if (args[1]->kind != Node::Kind::Variable)
                throw ParseError("合计函数的第二个参数应是栏名", m_tok.start);
            band = args[1]->name;
        }
        NodePtr n = makeNode(Node::Kind::Aggregate);
        if (m_sink)
            n->aggregate =
                m_sink->addAggregate(kind, std::make_shared<const Expression>(std::move(args[0])), band);
        return n;
    }

    Lexer m_lexer;
    AggregateSink* m_sink;
    Token m_tok;
    int m_depth = 0;
};

} // namespace

std::unique_ptr<Expression> parseExpression(const QString& text, AggregateSink* aggregates,
                                            ExpressionError* error) {
    try {
        return std::make_unique<Expression>(Parser(text, aggregates).parseAll());
    } catch (const ParseError& e) {
        if (error)
            *error = {QString::fromUtf8(e.what()), e.position, e.tooDeep};
        return nullptr;
    }
}

} // namespace report
