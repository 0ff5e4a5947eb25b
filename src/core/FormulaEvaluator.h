#pragma once

#include <QString>

// Evaluates an arithmetic text of numbers, + - * / and the brackets ( ) [ ] { } (any closing bracket closes
// any opening one) on the text itself: brackets innermost first, then * and / from the left, then + and -
// from the left, each intermediate result written back as a number text (NumberText). Returns the result
// as a number text (a plain number text comes back unchanged), or a message beginning "公式错误".
// Never throws.
QString EvalFormula(const QString& formula);
