#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// "更改登陆密码": changes the operator's login password (the old one must match) or resets it to empty.
class TFrm_Clt_UserChangePWD : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_UserChangePWD(QWidget* owner = nullptr);

    QLineEdit* Edit1;          // 操作员 (read-only)
    QLineEdit* MaskEdit1;      // 旧密码
    QLineEdit* MaskEdit2;      // 新密码
    QLineEdit* MaskEdit3;      // 重复新密码
    QToolButton* SpeedButton1; // 重置密码为空
    QPushButton* BitBtn1;      // 保存(&S)
    QPushButton* BitBtn2;      // 退出(&C)

    void BitBtn1Click();
    void SpeedButton1Click();
    void SetWaitVisible(bool show, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartSave(int mode);
    void SaveDone(const QString& message);
};
