#pragma once

#include "platform/report/EvalContext.h"

#include <memory>
#include <vector>

namespace report {

enum class AggregateKind { Sum, Count, Avg, Min, Max };

struct ExpressionNode;

// A parsed expression of a template:
//   numbers 12.5, texts 'it''s' or "x", fields frxDBDataset1."客户名称" or <frxDBDataset1."客户名称">,
//   variables (Page, TotalPages, Line, Line#, Date, Time), functions Name(args), IIF(condition, a, b),
//   aggregates SUM(expression, BandName) (also COUNT, AVG, MIN, MAX),
//   + (adds numbers, joins texts) - * / , comparisons = <> < <= > >=, and, or, not, brackets.
class Expression {
public:
    Expression();
    explicit Expression(std::unique_ptr<ExpressionNode> root);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    QVariant evaluate(const EvalContext& context) const;
    // True when a variable of this name (compared without case, '#' ignored) is read.
    bool usesVariable(const QString& name) const;

    // A name the expression reads: a field of a data set, a variable or a function (aggregate arguments
    // go to the AggregateSink and are not listed).
    struct Reference {
        enum class Kind { Field, Variable, Function };
        Kind kind;
        QString name;  // data set, variable or function
        QString field; // of a field
    };
    std::vector<Reference> references() const;

private:
    std::unique_ptr<ExpressionNode> m_root;
};

// Receives the aggregates found while parsing; the returned index is what EvalContext::aggregate gets.
class AggregateSink {
public:
    virtual ~AggregateSink() = default;
    virtual int addAggregate(AggregateKind kind, std::shared_ptr<const Expression> argument,
                             const QString& bandName) = 0;
};

// How deep an expression may nest: brackets, signs and "not" in the text, and levels of the parsed tree (a
// chain of operators adds one a link). Real templates stay far below; the bound keeps the parser and the
// evaluation, which recurse, within the stack of any thread.
inline constexpr int MaxExpressionDepth = 256;

// Why a text is not an expression.
struct ExpressionError {
    QString message;
    int position = -1; // the character where the fault was found, from 0
    // Nested deeper than MaxExpressionDepth: a fault of the template, where another fault only means that
    // a bracketed text is not an expression.
    bool tooDeep = false;
};

// Parses an expression; null, with the reason in *error, when the text is not one.
std::unique_ptr<Expression> parseExpression(const QString& text, AggregateSink* aggregates = nullptr,
                                            ExpressionError* error = nullptr);

} // namespace report
