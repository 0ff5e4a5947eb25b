#pragma once

#include "admin/BakCfgValues.h"
#include "core/ui/TypedWorkDialog.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TFrm_WaitLoading1;

// The administrator's window "备份配置": the backup, mailbox and FTP settings of config.ini (passwords in
// the secret store), with tests of the mailbox and the FTP server before they are saved.
class TFrm_Clt_BakCfg : public TypedWorkDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_BakCfg(QWidget* owner = nullptr);

    int SavedFlag = 0;
    int TestMode = 0; // 0 mailbox, 1 FTP

    QLabel* LB_Msg;
    QCheckBox* CheckBox0;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox5;
    QLineEdit* Edit12;
    QTimeEdit* DateTimePicker1;
    QLineEdit* Edit_OldPath;
    QToolButton* Edit_OldPathButton;
    QLineEdit* Edit6;
    QCheckBox* CheckBox3;
    QPushButton* BitBtn3;
    QLineEdit* Edit1;
    QLineEdit* Edit7;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLabel* Label19;
    QLineEdit* Edit4;
    QCheckBox* CheckBox4;
    QPushButton* BitBtn4;
    QLineEdit* Edit5;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* LB_CopyRight_S;
    QLabel* LB_OfficialURL;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Edit_OldPathPropertiesButtonClick();
    // The window's values as they stand.
    BakCfgValues Values() const;
    // The wait step of the workers.
    void SetWaitVisible(bool show, const QString& text);
    void FinishSave(const QString& result);

protected:
    QString DiscardQuestion() const override { return QStringLiteral("当前设置尚未保存，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Normalize(QLineEdit* edit) const;
    // The first empty required field of a target, with its message; null when all are filled.
    bool CheckRequired(const QList<std::pair<QLineEdit*, const char*>>& fields);
    bool CheckMailFields();
    bool CheckFtpFields();
    void StartTest(int mode);
    void Refuse(QWidget* field, const QString& text);

    QList<QWidget*> m_enterOrder;
    QString m_rememberedNextDate;
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};
