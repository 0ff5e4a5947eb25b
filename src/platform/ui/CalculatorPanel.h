#pragma once

#include "platform/ui/Calculator.h"

#include <QFrame>

class QLabel;

namespace ui {

// The drop-down calculator of a number box: a display and the keys of a pocket calculator, also typed on
// the keyboard. "=" (or Enter) ends the calculation and hands its result over; Esc closes it without one.
class CalculatorPanel : public QFrame {
    Q_OBJECT
public:
    explicit CalculatorPanel(QWidget* parent = nullptr);

    // Starts over with the box's value.
    void start(double value);
    // Presses one key as a click on its button would.
    void press(QChar key);
    QString displayText() const;
    const Calculator& calculator() const { return m_calculator; }

signals:
    void accepted(double value);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showDisplay();

    Calculator m_calculator;
    QLabel* m_display;
};

} // namespace ui
