#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

// One node of a parsed expression.
struct ExpressionNode {
    enum class Kind { Literal, Field, Variable, Call, Iif, Aggregate, Unary, Binary };
    enum class Op { None, Neg, Not, Or, And, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div };

    Kind kind = Kind::Literal;
    Op op = Op::None;
    QVariant literal;
    QString name;  // variable, function or data set
    QString field; // field of a data set
    int aggregate = -1;
    int depth = 1; // levels of the tree from this node down
    std::vector<std::unique_ptr<ExpressionNode>> children;
};

} // namespace report
