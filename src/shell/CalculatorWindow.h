#pragma once

#include <QDialog>

namespace ui {
class CalculatorPanel;
}

// "计算器": the program's own pocket calculator in a small window of its own, for a desktop without a
// calculator program. It stays open beside the other windows; "=" shows the result, Esc closes it.
class TFrm_Calculator : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Calculator(QWidget* owner = nullptr);

    ui::CalculatorPanel* Panel_Keys;
};
