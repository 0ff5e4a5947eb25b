#pragma once

#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"

#include <functional>

namespace report {

// A text with [expressions] between square brackets, split into its literal parts and expressions once, and
// filled in for each row. Brackets nest and quotes inside an expression are respected; a bracketed text that
// is not an expression stays as written.
class TextTemplate {
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString& text, AggregateSink* aggregates = nullptr);

    // The text with every expression's value written by the format; `escape` is applied to the values only.
    QString fill(const EvalContext& context, const DisplayFormat& format = {},
                 const std::function<QString(const QString&)>& escape = {}) const;
    // The value of a text that is a single expression (a barcode's data, a check box's state).
    QVariant value(const EvalContext& context) const;

    bool usesVariable(const QString& name) const;
    bool isConstant() const;
    // Why the text cannot be printed (an expression nested too deeply, kept as written), or "".
    const QString& fault() const { return m_fault; }

private:
    struct Segment {
        QString literal;
        std::shared_ptr<const Expression> expression; // null for a literal
    };
    void addLiteral(const QString& text);

    std::vector<Segment> m_segments;
    QString m_fault;
};

} // namespace report
