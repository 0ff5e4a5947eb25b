#pragma once

#include "core/ui/TypedWorkDialog.h"
#include "platform/db/MemTable.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class TFrm_WaitLoading1;
namespace ui {
class MemoEdit;
}

// The company information "公司信息": shows and saves the one row of xt_userinfo, whose name stands on
// notes, statements and mails.
class TFrm_Clt_UserInfo : public TypedWorkDialog {
    Q_OBJECT
public:
    // Without an owner while UserInfoWindowUnowned is set (the start-up prompt comes before the main window).
    explicit TFrm_Clt_UserInfo(QWidget* owner = nullptr);

    // 1: a successful save says "保存成功！" (the ribbon's command); 0: it does not (the start-up prompt).
    int Mode = 0;
    // 1 after a successful save.
    int SavedFlag = 0;

    QLineEdit* Edit3;     // 公司名称
    QLineEdit* Edit1;     // 联系人
    QLineEdit* Edit2;     // 联系电话
    QLineEdit* Edit4;     // 传真
    QLineEdit* Edit5;     // 邮编
    QLineEdit* Edit6;     // 地址
    ui::MemoEdit* Memo1;  // 公司简介
    QPushButton* BitBtn2; // 保存(&S)
    QPushButton* BitBtn1; // 退出(&C)

    db::MemTable FDM_Edit1;

    // The save button: checks the name, then saves on a worker.
    void CheckUserInfo();
    void SetWaitVisible(bool show, const QString& text);

protected:
    QString DiscardQuestion() const override { return QStringLiteral("公司信息尚未保存，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;

public:
    // Every way the dialog ends (FormClose): later dialogs are owned by the main window.
    void done(int result) override;

private:
    void StartLoad();
    void ShowRow();
    void FocusName();
    void StartSave();
    void SaveDone(const QString& message);
    qint64 LoadedKey() const;

    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
    bool m_loaded = false;
};

// The values of the boxes, in the order of the columns username, linkman, phone, fax, zip, adr, remark.
struct UserInfoValues {
    QString username, linkman, phone, fax, zip, adr, remark;
};

// Loads xt_userinfo (all columns, "userinfoid asc") into the table.
void LoadUserInfo(db::MemTable& target);
// Inserts the row when none was loaded (key 0), else updates the row of the key: "" or the message.
QString SaveUserInfo(qint64 loadedKey, const UserInfoValues& values);

// The start-up prompt: the dialog in mode 0, titled "请填写您的公司或个人信息", its exit button
// "下次再说(&C)", without border icons, shown modally.
void ShowCompanyInfoPrompt();
