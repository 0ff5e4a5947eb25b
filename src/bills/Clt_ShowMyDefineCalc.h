#pragma once

#include <QDialog>

// The calculation help "自定义参数、计算金额配置说明": what the amount modes and the formula
// settings mean, with the industries that use them.
class TFrm_Clt_ShowMyDefineCalc : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_ShowMyDefineCalc(QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
