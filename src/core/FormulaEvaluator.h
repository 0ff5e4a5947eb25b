#pragma once

#include <QString>
#include <optional>
#include <string_view>

// Evaluates an arithmetic text of numbers, + - * / and the brackets ( ) [ ] { } (any closing bracket closes
// any opening one) on the text itself: brackets innermost first, then * and / from the left, then + and -
// from the left, each intermediate result written back as a number text (NumberText). Returns the result
// as a number text (a plain number text comes back unchanged), or a message beginning "公式错误".
// Never throws.
QString EvalFormula(const QString& formula);

// NumberValue(EvalFormula(formula)): the value of the formula, or nullopt where EvalFormula answers a
// message or a text that is not a number. Plain arithmetic (EvaluatePlainArithmetic) is computed directly.
std::optional<double> FormulaValue(const QString& formula);
// The same for a formula already written in Latin-1 characters.
std::optional<double> FormulaValue(std::string_view formula);
