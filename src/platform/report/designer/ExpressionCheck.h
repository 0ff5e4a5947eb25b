#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"

#include <QList>
#include <QStringList>

#include <span>

namespace report::designer {

// What the expressions of a template may read.
struct ExpressionScope {
    QList<const DataSet*> dataSets;
    const FunctionRegistry* functions = nullptr;
    QStringList dataBands; // names of the master data bands, for SUM(…, band)
};

// The report variables and the built-in functions, as the expression editor offers them.
struct NamedHelp {
    const char* name;
    const char* insert; // the text put into the expression
    const char* description;
};
std::span<const NamedHelp> reportVariables();
std::span<const NamedHelp> builtinFunctions();

// Why an expression cannot be accepted, and the character (from 0) where the fault was found.
struct ExpressionProblem {
    QString message;
    int position = -1;
    bool isNone() const { return message.isEmpty(); }
    // What the operator is told, with the place counted from 1 as characters are counted.
    QString text() const;
};

// Parses the expression and checks that every data set, field, variable, function and data band it names
// exists. A data set that brings no columns accepts any field name.
ExpressionProblem checkExpression(const QString& text, const ExpressionScope& scope);

} // namespace report::designer
