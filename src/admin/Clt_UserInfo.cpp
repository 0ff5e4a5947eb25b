#include "admin/Clt_UserInfo.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/LinkMarks.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/OwnCaption.h"
#include "shell/Main.h"
#include "shell/TableCopy.h"
#include "shell/WaitLoading1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char Table[] = "xt_userinfo";
const QString KeyColumn = QStringLiteral("userinfoid");

ColumnValues ColumnsOf(const UserInfoValues& v) {
    return {{"username", v.username}, {"linkman", v.linkman}, {"phone", v.phone},  {"fax", v.fax},
            {"zip", v.zip},           {"adr", v.adr},         {"remark", v.remark}};
}

QLineEdit* Box(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

QWidget* OwnerOf(QWidget* owner) {
    return UserInfoWindowUnowned ? nullptr : (owner ? owner : Frm_Main.data());
}

} // namespace

void LoadUserInfo(db::MemTable& target) {
    LoadQuery(target, QueryMode::AllRows, Table, "*", "userinfoid asc", 1, {});
}

QString SaveUserInfo(qint64 loadedKey, const UserInfoValues& values) {
    if (loadedKey <= 0)
        return InsertTableRow(ReadBack::No, nullptr, Table, ColumnsOf(values), {}, QStringLiteral("公司名称"),
                              KeyColumn, CodeColumn::AsGiven, 0, {}, {});
    const SqlCondition row = SqlText::equals(KeyColumn, loadedKey);
    return UpdateTableRows(ReadBack::No, nullptr, Table, ColumnsOf(values), row,
                           SqlText(QStringLiteral("userinfoid<0")), row, {}, KeyColumn, {});
}

TFrm_Clt_UserInfo::TFrm_Clt_UserInfo(QWidget* owner) : TypedWorkDialog(OwnerOf(owner)) {
    setObjectName(QStringLiteral("Frm_Clt_UserInfo"));
    setWindowTitle(QStringLiteral("公司信息"));
    setFixedSize(654, 421);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    Edit3 = Box(this, "Edit3", 200);
    Edit1 = Box(this, "Edit1", 50);
    Edit2 = Box(this, "Edit2", 100);
    Edit4 = Box(this, "Edit4", 50);
    Edit5 = Box(this, "Edit5", 10);
    Edit6 = Box(this, "Edit6", 100);
    Memo1 = new ui::MemoEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::MarkLinks(Memo1->document());

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const std::pair<const char*, QWidget*> rows[] = {
        {"公司名称：", Edit3}, {"联系人：", Edit1}, {"联系电话：", Edit2}, {"传真：", Edit4},
        {"邮编：", Edit5},     {"地址：", Edit6},   {"公司简介：", Memo1}};
    for (const auto& [caption, box] : rows)
        form->addRow(QString::fromUtf8(caption), box);
    // Enter moves on through the boxes to the profile.
    QWidget* order[] = {Edit3, Edit1, Edit2, Edit4, Edit5, Edit6, Memo1};
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        connect(static_cast<QLineEdit*>(order[i]), &QLineEdit::returnPressed, order[i + 1],
                [next = order[i + 1]] { next->setFocus(); });

    BitBtn2 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_UserInfo::CheckUserInfo);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->addLayout(form, 1);
    column->addLayout(buttons);
}

void TFrm_Clt_UserInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        StartLoad();
    }
}

void TFrm_Clt_UserInfo::done(int result) {
    UserInfoWindowUnowned = false;
    TypedWorkDialog::done(result);
}

void TFrm_Clt_UserInfo::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

void TFrm_Clt_UserInfo::StartLoad() {
    StartWorker(this, [](Worker<TFrm_Clt_UserInfo>& w) {
        auto focus = w.during([](TFrm_Clt_UserInfo& d) { d.SetWaitVisible(true, WaitTextLoading); },
                              [](TFrm_Clt_UserInfo& d) {
                                  d.SetWaitVisible(false, {});
                                  d.FocusName();
                              });
        db::MemTable rows;
        LoadUserInfo(rows);
        w.sync([&rows](TFrm_Clt_UserInfo& d) {
            CopyMemTable(rows, d.FDM_Edit1);
            d.ShowRow();
        });
    });
}

qint64 TFrm_Clt_UserInfo::LoadedKey() const {
    if (!FDM_Edit1.isActive() || FDM_Edit1.isEmpty())
        return 0;
    return FDM_Edit1.value(0, FDM_Edit1.fieldIndex(KeyColumn)).toLongLong();
}

void TFrm_Clt_UserInfo::ShowRow() {
    const bool loaded = FDM_Edit1.isActive() && !FDM_Edit1.isEmpty();
    auto text = [&](const char* column) {
        const int field = loaded ? FDM_Edit1.fieldIndex(QString::fromLatin1(column)) : -1;
        return field >= 0 ? FDM_Edit1.value(0, field).toString() : QString();
    };
    Edit3->setText(text("username"));
    Edit1->setText(text("linkman"));
    Edit2->setText(text("phone"));
    Edit4->setText(text("fax"));
    Edit5->setText(text("zip"));
    Edit6->setText(text("adr"));
    Memo1->setPlainText(text("remark"));
    KeepEnteredValues();
}

void TFrm_Clt_UserInfo::FocusName() {
    Edit3->setFocus();
    Edit3->end(false);
}

void TFrm_Clt_UserInfo::CheckUserInfo() {
    QString refusal;
    if (Edit3->text().isEmpty())
        refusal = QStringLiteral("公司名称不能为空，请重新输入！");
    else if (Edit3->text().contains(QStringLiteral("Tolvane")))
        refusal = QStringLiteral("请正确填写您的公司或个人信息！");
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        Edit3->setFocus();
        return;
    }
    StartSave();
}

void TFrm_Clt_UserInfo::StartSave() {
    const UserInfoValues values{Edit3->text(), Edit1->text(), Edit2->text(),       Edit4->text(),
                                Edit5->text(), Edit6->text(), Memo1->toPlainText()};
    StartWorker(this, [key = LoadedKey(), values](Worker<TFrm_Clt_UserInfo>& w) {
        w.sync(&TFrm_Clt_UserInfo::SetWaitVisible, true, WaitTextSaving);
        const QString message = SaveUserInfo(key, values);
        w.sync(&TFrm_Clt_UserInfo::SaveDone, message);
    });
}

void TFrm_Clt_UserInfo::SaveDone(const QString& message) {
    SetWaitVisible(false, {});
    if (!message.isEmpty()) {
        Edit3->setFocus();
        ShowInfo(message);
        return;
    }
    if (Mode == 1)
        ShowInfo(QStringLiteral("保存成功！"));
    SavedFlag = 1;
    accept();
}

void ShowCompanyInfoPrompt() {
    TFrm_Clt_UserInfo dialog;
    dialog.Mode = 0;
    dialog.setWindowTitle(QStringLiteral("请填写您的公司或个人信息"));
    dialog.BitBtn1->setText(QStringLiteral("下次再说(&C)"));
    ui::useOwnCaption(&dialog); // no border icons on any desktop
    dialog.exec();
}
