#include "admin/Clt_UserChangePWD.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/StaffPassword.h"
#include "core/ui/Messages.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/PasswordBox.h"
#include "shell/FlatButton.h"
#include "shell/WaitLoading1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PwdWorker = Worker<TFrm_Clt_UserChangePWD>;

constexpr int PasswordLimit = 50;

QLineEdit* passwordBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    ui::showAsPassword(box);
    box->setMaxLength(PasswordLimit);
    return box;
}

} // namespace

TFrm_Clt_UserChangePWD::TFrm_Clt_UserChangePWD(QWidget* owner)
    : QDialog(owner), Edit1(new QLineEdit(this)), MaskEdit1(passwordBox(this, "MaskEdit1")),
      MaskEdit2(passwordBox(this, "MaskEdit2")), MaskEdit3(passwordBox(this, "MaskEdit3")),
      SpeedButton1(NewFlatButton(this, "SpeedButton1", "重置密码为空")),
      BitBtn1(new QPushButton(QStringLiteral("保存(&S)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("退出(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_UserChangePWD"));
    setWindowTitle(QStringLiteral("更改登陆密码"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaxLength(50);
    SpeedButton1->setStyleSheet(QStringLiteral("color: blue"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // Enter moves on through the boxes to the save button (focus only).
    const std::pair<QLineEdit*, QWidget*> order[] = {
        {Edit1, MaskEdit1}, {MaskEdit1, MaskEdit2}, {MaskEdit2, MaskEdit3}, {MaskEdit3, BitBtn1}};
    for (const auto& [box, next] : order)
        connect(box, &QLineEdit::returnPressed, next, [next = next] { next->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_UserChangePWD::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Clt_UserChangePWD::SpeedButton1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* name = new QLabel(QStringLiteral("操作员："), this);
    name->setStyleSheet(QStringLiteral("color: grey"));
    form->addRow(name, Edit1);
    form->addRow(QStringLiteral("旧密码："), MaskEdit1);
    form->addRow(QStringLiteral("新密码："), MaskEdit2);
    form->addRow(QStringLiteral("重复新密码："), MaskEdit3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 16);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    ui::makeFixedDialog(this, {347, 243});
}

void TFrm_Clt_UserChangePWD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Edit1->setText(CurrentOperatorName);
    MaskEdit1->setFocus();
}

void TFrm_Clt_UserChangePWD::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

void TFrm_Clt_UserChangePWD::BitBtn1Click() {
    QString refusal;
    if (MaskEdit3->text() != MaskEdit2->text())
        refusal = QStringLiteral("两次新密码不一致，请重新输入！");
    else if (MaskEdit2->text().size() > PasswordLimit)
        refusal = QStringLiteral("新密码内容太长，请重新输入！");
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        MaskEdit2->setFocus();
        return;
    }
    StartSave(2);
}

void TFrm_Clt_UserChangePWD::SpeedButton1Click() {
    if (AskYesNo(QStringLiteral("是否确定重置登陆密码为空？")))
        StartSave(0);
}

void TFrm_Clt_UserChangePWD::StartSave(int mode) {
    StartWorker(this, [mode, oldPassword = MaskEdit1->text(), newPassword = MaskEdit2->text(),
                       staffId = CurrentStaffId](PwdWorker& w) {
        QString message;
        {
            const auto wait = w.waitStep(&TFrm_Clt_UserChangePWD::SetWaitVisible, WaitTextSaving);
            message = SetStaffPassword(nullptr, mode, oldPassword, newPassword, staffId);
        }
        w.sync(&TFrm_Clt_UserChangePWD::SaveDone, message);
    });
}

void TFrm_Clt_UserChangePWD::SaveDone(const QString& message) {
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    accept();
}
