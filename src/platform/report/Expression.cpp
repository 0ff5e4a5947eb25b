#include "platform/report/Expression.h"

#include "platform/report/ExpressionNode.h"
#include "platform/report/Value.h"

namespace report {

namespace {

using Node = ExpressionNode;
using Op = ExpressionNode::Op;

QVariant arithmetic(Op op, const QVariant& a, const QVariant& b) {
    if (op == Op::Add)
        return value::add(a, b);
    const double x = value::toNumber(a), y = value::toNumber(b);
    switch (op) {
    case Op::Sub:
        return x - y;
    case Op::Mul:
        return x * y;
    case Op::Div:
        return y == 0 ? QVariant() : QVariant(x / y);
    default:
        return {};
    }
}

bool comparison(Op op, const QVariant& a, const QVariant& b) {
    const int c = value::compare(a, b);
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Le:
        return c <= 0;
    case Op::Gt:
        return c > 0;
    default:
        return c >= 0;
    }
}

QVariant eval(const Node& n, const EvalContext& ctx);

QVariant evalBinary(const Node& n, const EvalContext& ctx) {
    const QVariant a = eval(*n.children[0], ctx);
    if (n.op == Op::And)
        return value::toBool(a) && value::toBool(eval(*n.children[1], ctx));
    if (n.op == Op::Or)
        return value::toBool(a) || value::toBool(eval(*n.children[1], ctx));
    const QVariant b = eval(*n.children[1], ctx);
    if (n.op >= Op::Eq && n.op <= Op::Ge)
        return comparison(n.op, a, b);
    return arithmetic(n.op, a, b);
}

QVariant evalCall(const Node& n, const EvalContext& ctx) {
    QVariantList args;
    args.reserve(int(n.children.size()));
    for (const auto& c : n.children)
        args.append(eval(*c, ctx));
    return ctx.call(n.name, args);
}

QVariant eval(const Node& n, const EvalContext& ctx) {
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Field:
        return ctx.field(n.name, n.field);
    case Node::Kind::Variable:
        return ctx.variable(n.name);
    case Node::Kind::Call:
        return evalCall(n, ctx);
    case Node::Kind::Iif:
        return eval(*n.children[value::toBool(eval(*n.children[0], ctx)) ? 1 : 2], ctx);
    case Node::Kind::Aggregate:
        return ctx.aggregate(n.aggregate);
    case Node::Kind::Unary:
        if (n.op == Op::Not)
            return !value::toBool(eval(*n.children[0], ctx));
        return -value::toNumber(eval(*n.children[0], ctx));
    case Node::Kind::Binary:
        return evalBinary(n, ctx);
    }
    return {};
}

QString bareName(QString name) {
    if (name.endsWith(QLatin1Char('#')))
        name.chop(1);
    return name;
}

bool uses(const Node& n, const QString& name) {
    if (n.kind == Node::Kind::Variable && bareName(n.name).compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& c : n.children)
        if (uses(*c, name))
            return true;
    return false;
}

void collect(const Node& n, std::vector<Expression::Reference>& out) {
    using Kind = Expression::Reference::Kind;
    if (n.kind == Node::Kind::Field)
        out.push_back({Kind::Field, n.name, n.field});
    else if (n.kind == Node::Kind::Variable)
        out.push_back({Kind::Variable, n.name, {}});
    else if (n.kind == Node::Kind::Call)
        out.push_back({Kind::Function, n.name, {}});
    for (const auto& c : n.children)
        collect(*c, out);
}

} // namespace

Expression::Expression() = default;
Expression::Expression(std::unique_ptr<ExpressionNode> root) : m_root(std::move(root)) {}
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

QVariant Expression::evaluate(const EvalContext& context) const {
    return m_root ? eval(*m_root, context) : QVariant();
}

bool Expression::usesVariable(const QString& name) const {
    return m_root && uses(*m_root, bareName(name));
}

std::vector<Expression::Reference> Expression::references() const {
    std::vector<Reference> out;
    if (m_root)
        collect(*m_root, out);
    return out;
}

} // namespace report
