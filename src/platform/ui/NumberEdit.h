#pragma once

#include "platform/ui/NumberBox.h"

#include <QPointer>

namespace ui {

class CalculatorPanel;

// A number box with a drop-down calculator: the number is typed or calculated, and it is shown and kept
// with a fixed count of decimal places (setDecimals). No arrows and no stepping; the button at the right,
// F4 or Alt+Down open the calculator, whose result becomes the box's value, or, beyond the box's range, is
// refused with its reason while the calculator stays open. Clicks, double clicks and pastes take the rule
// of every number entry (NumberEntryRule.h).
class NumberEdit : public NumberBox {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);
    ~NumberEdit() override;

    void showCalculator();
    void hideCalculator();
    bool isCalculatorShown() const;
    CalculatorPanel* calculator() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Why the calculator's result cannot become the value, "" when it can.
    QString calculatedRefusal(double value) const;

    QPointer<CalculatorPanel> m_panel;
};

} // namespace ui
