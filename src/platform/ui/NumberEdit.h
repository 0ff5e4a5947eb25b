#pragma once

#include <QDoubleSpinBox>
#include <QPointer>

namespace ui {

class CalculatorPanel;

// A number box with a drop-down calculator: the number is typed or calculated, and it is shown and kept
// with a fixed count of decimal places (setDecimals). No arrows and no stepping; the button at the right,
// F4 or Alt+Down open the calculator, whose result becomes the box's value.
class NumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);
    ~NumberEdit() override;

    void showCalculator();
    void hideCalculator();
    bool isCalculatorShown() const;
    CalculatorPanel* calculator() const;

protected:
    StepEnabled stepEnabled() const override { return StepNone; }
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<CalculatorPanel> m_panel;
};

} // namespace ui
