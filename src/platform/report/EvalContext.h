#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace report {

// What an expression reads while it is evaluated. Every lookup of an unknown name gives an empty value.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A field of a data set's current row, by field name or alias.
    virtual QVariant field(const QString& dataSet, const QString& field) const = 0;
    // A report variable such as Page, TotalPages or Line.
    virtual QVariant variable(const QString& name) const = 0;
    // A function of the registry.
    virtual QVariant call(const QString& name, const QVariantList& args) const = 0;
    // The current value of an aggregate (see AggregateSink).
    virtual QVariant aggregate(int index) const = 0;
};

} // namespace report
