#pragma once

#include "core/ui/TypedWorkDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "我的设置": the operator's own idle-lock minutes and printing preferences in their aa_staff row, in
// force as soon as they are saved.
class TFrm_Clt_MyCfg : public TypedWorkDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_MyCfg(QWidget* owner = nullptr);

    QLineEdit* Edit1;     // 离开锁定时间
    QCheckBox* CheckBox1; // 打印单据前先预览 (printpreview)
    QCheckBox* CheckBox2; // 保存单据后直接打印预览 (defaultprint)
    QPushButton* BitBtn1; // 保存(&S)
    QPushButton* BitBtn2; // 退出(&C)

    void BitBtn1Click();
    void Edit1Exit();
    void SetWaitVisible(bool show, const QString& text);

protected:
    QString DiscardQuestion() const override { return QStringLiteral("当前设置尚未保存，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;

private:
    void SaveDone(const QString& message, int minutes, bool preview, bool printOnSave);
    void FocusMinutes();
};

// The idle minutes of a typed text: a text that is no whole number, or a negative one, counts as 0.
int IdleMinutesOfText(const QString& text);

// Stores idlemin, printpreview and defaultprint in the operator's row, found by its key: "" or the message.
QString SaveMyCfg(qint64 staffId, int minutes, bool preview, bool printOnSave);
