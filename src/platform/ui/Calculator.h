#pragma once

#include <QChar>
#include <QString>

namespace ui {

// The arithmetic of a pocket calculator, operation by operation as the keys come: digits and "." build
// the entry, "+", "-", "*", "/" apply the pending operation and wait for the next operand, "=" applies it,
// "C" starts over, "\b" removes the last digit typed, "~" changes the entry's sign. A division by zero
// puts the calculator in error until "C" or a new number.
class Calculator {
public:
    // Starts over with a value as the entry.
    void reset(double value = 0);
    // One key; keys the calculator does not know are ignored. Returns whether the key was known.
    bool press(QChar key);
    // Presses every key of a text in turn.
    void pressAll(QStringView keys);

    // The text the display shows: the entry while it is typed, else the last result.
    QString display() const;
    double value() const { return m_entry; }
    bool hasError() const { return m_error; }

private:
    void digit(QChar key);
    void operation(QChar op);
    void equals();
    bool apply();

    double m_accumulator = 0;
    double m_entry = 0;
    QString m_typed; // the digits typed of the entry; empty when it shows a result
    QChar m_pending; // the operation waiting for its second operand
    bool m_error = false;
};

} // namespace ui
