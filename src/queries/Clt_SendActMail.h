#pragma once

#include "core/SqlText.h"
#include "platform/net/SmtpClient.h"
#include "queries/MailActSettings.h"

#include <QDialog>
#include <memory>

namespace db {
class MemTable;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog "发送对账单邮件": the statement of the detail statistics' condition, printed with a statement
// style into a file of the chosen type, sent as the attachment of a mail through the operator's mailbox;
// also the preview of the statement and a verification mail. The mailbox settings are kept only after a
// success, the password in the secret store.
class TFrm_Clt_SendActMail : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_SendActMail(QWidget* owner = nullptr);
    ~TFrm_Clt_SendActMail() override;

    QPushButton* BitBtn4; // 预览账单
    QComboBox* BoxPrintStyle;
    QComboBox* BoxExportStyle;
    QPushButton* BitBtn3; // 验证发件邮箱
    QLineEdit* Edit1;     // 邮件服务器
    QLineEdit* Edit7;     // 端口号
    QLineEdit* Edit2;     // 发件邮箱
    QLineEdit* Edit3;     // 授权码/密码
    QLineEdit* Edit4;     // 收件邮箱
    QLabel* Label19;
    QPushButton* BitBtn1; // 发送
    QPushButton* BitBtn2; // 取消

    SqlCondition StatementWhere;
    QString CustomerEmail;
    int MailMode = 1; // 1 the statement, 0 the verification mail
    QString StatementDateText;
    QString AttachmentFile;
    QString AttachmentName;
    QString CustomerName;
    // PEM certificates trusted for the mail server instead of the system's; "" the system's.
    QString TrustedCertificates;

    void FormShow();
    void LoadStatementStyles();
    void FillStatementStyles(const std::shared_ptr<db::MemTable>& styles);
    void FocusRecipient();
    void Edit7Exit();
    bool CheckMailSettings();
    void BitBtn4Click();
    void BitBtn3Click();
    void BitBtn1Click();
    // Prints the statement for an export and writes its file: "" on success, else the reason.
    QString ExportStatement();
    // The settings as the boxes hold them.
    MailActSettings BoxSettings() const;
    // The mail of the mode.
    net::MailMessage BuildMail() const;
    // Sends the mail through the mailbox: "" on success, else "验证失败！详细信息：" + the reason
    // (logged "E_10000").
    static QString SendStatementMail(const MailActSettings& settings, const net::MailMessage& mail,
                                     const QString& trustedCertificates);
    void MailFinished(const QString& result);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startMail();
    bool m_shown = false;
};

// The customers named by the statement's rows, in name order.
QStringList StatementCustomers(const SqlCondition& where);
