#pragma once

#include <optional>
#include <string_view>

// The value of a formula made of plain arithmetic, computed directly with the rounding EvalFormula applies
// to its intermediate results (each result of an operation or a sign goes through its number text), so it
// equals NumberValue(EvalFormula(formula)). Plain means: numbers without exponent, + - * /, "-" signs
// where EvalFormula takes them, brackets of the three kinds, blanks. For any other text, or where EvalFormula
// would answer a message or an exponent form (a division by zero, an intermediate magnitude below 0.00001 or
// from 10^15 up, an overflow), the answer is nullopt and EvalFormula has to decide.
std::optional<double> EvaluatePlainArithmetic(std::string_view formula);
