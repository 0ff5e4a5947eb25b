#include "core/FormulaEvaluator.h"

#include "core/NumberText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString EmptyFormula = QStringLiteral("公式错误，公式为空！");
const QString IllegalCharacter = QStringLiteral("公式错误，公式含有非法运算符！");
const QString UnclosedBracket = QStringLiteral("公式错误，没有配对的”)“！");
const QString MulDivAtEdge = QStringLiteral("公式错误，首或尾字符是*/运算符！");
const QString MulDivOperandAtEnd = QStringLiteral("公式错误，尾字符是”+-*/”运算符！");
const QString DivisionByZero = QStringLiteral("公式错误，除数为零，无意义！");
const QString AddSubAtEnd = QStringLiteral("公式错误，尾字符是“+-”运算符！");
const QString AddSubOperandAtEnd = QStringLiteral("公式错误，尾字符是+-运算符！");
const QString GeneralError = QStringLiteral("公式错误！");

bool isAllowed(QChar c) {
    return (c >= u'0' && c <= u'9') || QStringView(u".+-*/()[]{}").contains(c);
}

bool isMulDiv(QChar c) {
    return c == u'*' || c == u'/';
}

bool isAddSub(QChar c) {
    return c == u'+' || c == u'-';
}

bool isOperator(QChar c) {
    return isMulDiv(c) || isAddSub(c);
}

// A value the rest of the program can hold as a double.
bool inRange(long double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<double>::max();
}

// A signed operand: a run of "-" signs and the number after it, ending before the next operator of the
// pass (or the end of the text).
struct Operand {
    qsizetype signStart = 0;
    qsizetype numberStart = 0;
    qsizetype end = 0;
    int minusCount() const { return int(numberStart - signStart); }
    // "When that next character, or the last sign of the run, is the last character of the text".
    bool endsText(qsizetype length) const {
        return (end < length && end == length - 1) || (minusCount() > 0 && numberStart == length);
    }
};

template <typename StopAt> Operand operandAfter(const QString& text, qsizetype pos, StopAt stopsAt) {
    Operand operand;
    operand.signStart = pos;
    while (pos < text.size() && text[pos] == u'-') {
        ++pos;
    }
    operand.numberStart = pos;
    while (pos < text.size() && !stopsAt(text[pos])) {
        ++pos;
    }
    operand.end = pos;
    return operand;
}

std::optional<long double> signedValue(const QString& text, const Operand& operand) {
    const auto value =
        ParseNumber(QStringView(text).sliced(operand.numberStart, operand.end - operand.numberStart));
    if (!value) {
        return std::nullopt;
    }
    return operand.minusCount() % 2 ? -*value : *value;
}

QString normalized(const QString& formula) {
    QString text = formula;
    text.remove(u' ');
    for (QChar& c : text) {
        if (c == u'[' || c == u'{') {
            c = u'(';
        } else if (c == u']' || c == u'}') {
            c = u')';
        }
    }
    return text;
}

// Replaces each innermost bracket by the result text of its content; false when a "(" is not closed.
bool resolveBrackets(QString& text) {
    for (qsizetype open = text.lastIndexOf(u'('); open >= 0; open = text.lastIndexOf(u'(')) {
        const qsizetype close = text.indexOf(u')', open + 1);
        if (close < 0) {
            return false;
        }
        text.replace(open, close - open + 1, EvalFormula(text.mid(open + 1, close - open - 1)));
    }
    return true;
}

qsizetype firstMulDiv(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isMulDiv(text[i])) {
            return i;
        }
    }
    return -1;
}

qsizetype leftOperandStart(const QString& text, qsizetype op) {
    qsizetype start = op;
    while (start > 0 && !isAddSub(text[start - 1])) {
        --start;
    }
    return start;
}

// One multiplication or division; an empty result on success, else the message.
QString applyMulDiv(QString& text, qsizetype op) {
    const qsizetype length = text.size();
    if (op == 0 || op == length - 1) {
        return MulDivAtEdge;
    }
    const qsizetype leftStart = leftOperandStart(text, op);
    const Operand right = operandAfter(text, op + 1, isOperator);
    if (right.endsText(length)) {
        return MulDivOperandAtEnd;
    }
    const QStringView rightNumber =
        QStringView(text).sliced(right.numberStart, right.end - right.numberStart);
    const bool division = text[op] == u'/';
    if (division && rightNumber == u"0") {
        return DivisionByZero;
    }
    const auto left = ParseNumber(QStringView(text).sliced(leftStart, op - leftStart));
    const auto divisor = signedValue(text, right);
    if (!left || !divisor || (division && *divisor == 0)) {
        return GeneralError;
    }
    const long double result = division ? *left / *divisor : *left * *divisor;
    if (!inRange(result)) {
        return GeneralError;
    }
    text.replace(leftStart, right.end - leftStart, NumberText(result));
    return {};
}

// The first number of the addition pass: a leading "+" or a run of "-" signs, then up to the next + or -.
// The "+" belongs to the number, so a "-" after it is an operator.
Operand firstOperand(const QString& text) {
    if (!text.startsWith(u'+')) {
        return operandAfter(text, 0, isAddSub);
    }
    Operand operand;
    operand.end = 1;
    while (operand.end < text.size() && !isAddSub(text[operand.end])) {
        ++operand.end;
    }
    return operand;
}

QString valueText(const std::optional<long double>& value) {
    return value && inRange(*value) ? NumberText(*value) : GeneralError;
}

// One addition or subtraction from the start of the text; the final text when the pass is done.
std::optional<QString> applyAddSub(QString& text) {
    const qsizetype length = text.size();
    const Operand first = firstOperand(text);
    const auto left = signedValue(text, first);
    const qsizetype op = first.end;
    if (op == length) {
        return valueText(left);
    }
    if (op == length - 1) {
        return AddSubAtEnd;
    }
    const Operand right = operandAfter(text, op + 1, isAddSub);
    if (right.endsText(length)) {
        return AddSubOperandAtEnd;
    }
    const auto operand = signedValue(text, right);
    if (!left || !operand) {
        return GeneralError;
    }
    const long double result = text[op] == u'+' ? *left + *operand : *left - *operand;
    if (!inRange(result)) {
        return GeneralError;
    }
    text.replace(0, right.end, NumberText(result));
    return std::nullopt;
}

QString evaluateOperators(QString text) {
    for (qsizetype op = firstMulDiv(text); op >= 0; op = firstMulDiv(text)) {
        const QString failure = applyMulDiv(text, op);
        if (!failure.isEmpty()) {
            return failure;
        }
    }
    while (text.contains(u'+') || text.contains(u'-')) {
        if (const auto done = applyAddSub(text)) {
            return *done;
        }
    }
    return text;
}

} // namespace

QString EvalFormula(const QString& formula) {
    QString text = normalized(formula);
    if (text.isEmpty()) {
        return EmptyFormula;
    }
    for (QChar c : text) {
        if (!isAllowed(c)) {
            return IllegalCharacter;
        }
    }
    if (!resolveBrackets(text)) {
        return UnclosedBracket;
    }
    return evaluateOperators(text);
}
