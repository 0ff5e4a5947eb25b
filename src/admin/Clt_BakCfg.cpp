/*
 * Shows the backup, mailbox and FTP settings for editing, tests the two targets and saves the
 * result. FormShow fills the widgets from ReadBakCfg when the dialog is shown, and Values gathers
 * them into a new BakCfgValues for a save or a test. Both jobs first bring the number fields they
 * need into range and check the required fields, then hand that copy to a worker, which so never
 * reads a widget. A save comes back through FinishSave, which closes the dialog on success; a test
 * reports its result and leaves it open.
 */
#include "admin/Clt_BakCfg.h"

#include "admin/BackupCopies.h"
#include "admin/MessageHeader.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "core/ui/OpenExternal.h"
#include "core/ui/WindowRoutines.h"
#include "core/ui/WorkerInfo.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/PasswordBox.h"
#include "shell/Clt_DM2.h"
#include "shell/SecretStore.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A pointer to member names a field without an instance, so one constant table serves the
// constructor, which wires the fields, and Normalize, which looks them up. The replacement need
// not lie between lowest and highest: for Edit12 a 1 is below 2 and is replaced by 1, so it stays
// 1, while 40000 also becomes 1.
struct NumberRule {
    QLineEdit* TFrm_Clt_BakCfg::*edit;
    int lowest;
    int highest;
    int replacement;
};

// Leaving a number field: what stays and what replaces the rest.
const NumberRule NumberRules[] = {
    {&TFrm_Clt_BakCfg::Edit12, 2, 36500, 1},
    {&TFrm_Clt_BakCfg::Edit6, 0, 36500, 0},
    {&TFrm_Clt_BakCfg::Edit7, 2, 65535, 25},
    {&TFrm_Clt_BakCfg::Edit8, 2, 65535, 21},
};

// Checked again on saving as well as in the folder chooser, because a path filled in by ReadBakCfg
// never went through the chooser.
constexpr int MaxPathLength = 500;

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    return named(new QLineEdit(parent), name);
}

QCheckBox* check(QWidget* parent, const char* name, const char* text) {
    return named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in another field
    // could then press one. Here Enter moves along m_enterOrder instead.
    b->setAutoDefault(false);
    return b;
}

// Created without a parent: the label gets one when its layout is installed on the window, so it
// must be put into a layout to be shown and freed with the dialog.
QLabel* label(const char* text) {
    return new QLabel(QString::fromUtf8(text));
}

int checked(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

} // namespace

TFrm_Clt_BakCfg::TFrm_Clt_BakCfg(QWidget* owner)
    : TypedWorkDialog(owner),
      LB_Msg(named(new QLabel(QStringLiteral("    请您输入正确的备份配置......"), this), "LB_Msg")),
      CheckBox0(check(this, "CheckBox0", "退出备份")), CheckBox1(check(this, "CheckBox1", "软件定时备份")),
      CheckBox2(check(this, "CheckBox2", "数据库定时备份")),
      CheckBox5(check(this, "CheckBox5", "含打印样式")), Edit12(edit(this, "Edit12")),
      DateTimePicker1(named(new QTimeEdit(this), "DateTimePicker1")),
      Edit_OldPath(edit(this, "Edit_OldPath")),
      Edit_OldPathButton(named(new QToolButton(this), "Edit_OldPathButton")), Edit6(edit(this, "Edit6")),
      CheckBox3(check(this, "CheckBox3", "备份后发到邮箱")), BitBtn3(button(this, "BitBtn3", "验证发件邮箱")),
      Edit1(edit(this, "Edit1")), Edit7(edit(this, "Edit7")), Edit2(edit(this, "Edit2")),
      Edit3(edit(this, "Edit3")), Label19(named(new QLabel(this), "Label19")), Edit4(edit(this, "Edit4")),
      CheckBox4(check(this, "CheckBox4", "备份后发到ftp服务器")),
      BitBtn4(button(this, "BitBtn4", "验证ftp服务器")), Edit5(edit(this, "Edit5")),
      Edit8(edit(this, "Edit8")), Edit9(edit(this, "Edit9")), Edit10(edit(this, "Edit10")),
      Edit11(edit(this, "Edit11")), BitBtn1(button(this, "BitBtn1", "保存(&S)")),
      BitBtn2(button(this, "BitBtn2", "取消(&C)")),
      LB_CopyRight_S(named(new QLabel(ShortNoticeText, this), "LB_CopyRight_S")),
      LB_OfficialURL(named(new QLabel(WebSiteAddress, this), "LB_OfficialURL")) {
    setObjectName(QStringLiteral("Frm_Clt_BakCfg"));
    setWindowTitle(QStringLiteral("备份配置"));
    // CheckBox1 cannot be changed here and CheckBox2 is not visible, yet FormShow sets both and
    // Values reads both. Their flags thus survive a save, and either one, when ticked, still makes
    // BitBtn1Click demand a path.
    CheckBox1->setEnabled(false);
    CheckBox2->setVisible(false);
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePicker1->setToolTip(QStringLiteral("*每天什么时间数据自动备份到服务器电脑上"));
    for (QWidget* w : {static_cast<QWidget*>(Edit12), static_cast<QWidget*>(DateTimePicker1)})
        w->setEnabled(false);
    Edit_OldPath->setReadOnly(true);
    Edit_OldPath->setToolTip(QStringLiteral("*本机电脑路径"));
    Edit_OldPath->setPlaceholderText(QStringLiteral("*本机电脑路径"));
    Edit_OldPathButton->setText(QStringLiteral("…"));
    Edit_OldPathButton->setAccessibleName(QStringLiteral("选择文件夹"));
    ui::showAsPassword(Edit3);
    ui::showAsPassword(Edit10);
    Edit11->setPlaceholderText(QStringLiteral("完整的ftp目录"));
    Label19->setText(QStringLiteral("<a href=\"help\">？</a>"));
    Label19->setToolTip(QStringLiteral("点击查看如何获取QQ邮箱SMTP授权码"));
    LB_OfficialURL->setText(QStringLiteral("<a href=\"site\">") + WebSiteAddress.toHtmlEscaped() +
                            QStringLiteral("</a>"));
    BuildLayout();
    // BitBtn1 must stay the last entry: eventFilter relies on it as the end of the list when it
    // looks for the next field.
    m_enterOrder = {Edit12, DateTimePicker1, Edit_OldPath, Edit6, Edit1,  Edit7,  Edit2,  Edit3,
                    Edit4,  Edit5,           Edit8,        Edit9, Edit10, Edit11, BitBtn1};
    for (QWidget* w : m_enterOrder)
        w->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn4Click);
    connect(Edit_OldPathButton, &QToolButton::clicked, this,
            &TFrm_Clt_BakCfg::Edit_OldPathPropertiesButtonClick);
    // The lambda keeps its own copy of the field pointer, as rule is gone by the time the signal
    // fires. The validator has the field as its parent and is freed with it.
    for (const NumberRule& rule : NumberRules) {
        connect(this->*rule.edit, &QLineEdit::editingFinished, this,
                [this, e = this->*rule.edit] { Normalize(e); });
        (this->*rule.edit)->setValidator(new ui::NumberTextValidator(0, this->*rule.edit));
    }
    // The href merely makes the text clickable; the handler ignores it and opens an address built
    // from WebSiteAddress.
    connect(Label19, &QLabel::linkActivated, this, [] {
        OpenOrTell(QUrl(WebSiteAddress + QStringLiteral("/help/smtp.html")), QStringLiteral("帮助页面"));
    });
    connect(LB_OfficialURL, &QLabel::linkActivated, this,
            [] { OpenOrTell(QUrl(WebSiteAddress), QStringLiteral("官方网站")); });
    LB_CopyRight_S->installEventFilter(this);
    ui::makeFixedDialog(this, {394, 621});
}

// Needs the widgets of the initializer list to exist. Grid rows are numbered by the running
// counter row, so a line inserted between two others pushes the later ones down: the caption takes
// row 0, the check boxes 1, the interval 2, the path 3.
void TFrm_Clt_BakCfg::BuildLayout() {
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label("备份方式："), row++, 0, 1, 4);
    auto* kinds = new QHBoxLayout;
    for (QWidget* w : {CheckBox0, CheckBox1, CheckBox2, CheckBox5})
        kinds->addWidget(w);
    grid->addLayout(kinds, row++, 0, 1, 4);
    auto* interval = new QHBoxLayout;
    interval->addWidget(label("备份时间：每"));
    interval->addWidget(Edit12);
    interval->addWidget(label("天的"));
    interval->addWidget(DateTimePicker1);
    interval->addWidget(label("进行备份"));
    grid->addLayout(interval, row++, 0, 1, 4);
    // Adds one caption row and advances row, captured by reference. With a second field the first
    // keeps to column 1 and the other pair takes columns 2 and 3, as for Edit1 and Edit7; without
    // one the field spans columns 1 to 3.
    const auto line = [&](const char* caption, QWidget* field, const char* second = nullptr,
                          QWidget* other = nullptr) {
        grid->addWidget(label(caption), row, 0);
        grid->addWidget(field, row, 1, 1, other ? 1 : 3);
        if (other) {
            grid->addWidget(label(second), row, 2);
            grid->addWidget(other, row, 3);
        }
        ++row;
    };
    auto* path = new QWidget;
    auto* pathLayout = new QHBoxLayout(path);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->addWidget(Edit_OldPath, 1);
    pathLayout->addWidget(Edit_OldPathButton);
    line("本地备份路径：", path);
    auto* keep = new QWidget;
    auto* keepLayout = new QHBoxLayout(keep);
    keepLayout->setContentsMargins(0, 0, 0, 0);
    keepLayout->addWidget(Edit6);
    keepLayout->addWidget(label("天备份数据"));
    line("保留最近：", keep);
    grid->addWidget(CheckBox3, row, 0, 1, 2);
    grid->addWidget(BitBtn3, row++, 2, 1, 2);
    line("邮件服务器：", Edit1, "端口号：", Edit7);
    line("发件邮箱：", Edit2);
    auto* secret = new QWidget;
    auto* secretLayout = new QHBoxLayout(secret);
    secretLayout->setContentsMargins(0, 0, 0, 0);
    secretLayout->addWidget(Edit3, 1);
    secretLayout->addWidget(Label19);
    line("授权码/密码：", secret);
    line("收件邮箱：", Edit4);
    grid->addWidget(CheckBox4, row, 0, 1, 2);
    grid->addWidget(BitBtn4, row++, 2, 1, 2);
    line("ftp服务器：", Edit5, "端口号：", Edit8);
    line("用户名：", Edit9);
    line("密码：", Edit10);
    line("存放目录：", Edit11);
    grid->setColumnStretch(1, 1);
    Edit7->setMaximumWidth(60);
    Edit8->setMaximumWidth(60);
    Edit12->setMaximumWidth(50);
    Edit6->setMaximumWidth(60);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* notice = new QHBoxLayout;
    notice->addWidget(LB_CopyRight_S);
    notice->addStretch();
    notice->addWidget(LB_OfficialURL);
    auto* layout = new QVBoxLayout(this);
    LB_Msg->setMinimumHeight(40);
    layout->addLayout(PictureHeader(LB_Msg, QStyle::SP_MessageBoxInformation, QStyle::SP_DriveHDIcon));
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addLayout(notice);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Loading the settings then would overwrite what the user has typed, so the window is
// centred and filled just when the program shows it.
void TFrm_Clt_BakCfg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        CentreOnDesktop(this);
        FormShow();
    }
}

// Replaces whatever the widgets held. The next backup date has no widget, so m_rememberedNextDate
// carries it until Values passes it back for SaveBakCfg. KeepEnteredValues must come after the
// last field is set, so that it finds the loaded settings in place.
void TFrm_Clt_BakCfg::FormShow() {
    const BakCfgValues v = ReadBakCfg();
    // A flag is shown as zero or not zero and read back as 0 or 1, so a value of 5 ticks the box
    // and returns as 1.
    const std::pair<QCheckBox*, int> boxes[] = {{CheckBox0, v.B_flag0}, {CheckBox1, v.B_flag1},
                                                {CheckBox2, v.B_flag2}, {CheckBox5, v.B_print0},
                                                {CheckBox3, v.E_flag},  {CheckBox4, v.F_flag}};
    for (const auto& [box, value] : boxes)
        box->setChecked(value != 0);
    const std::pair<QLineEdit*, QString> texts[] = {
        {Edit12, v.B_intervaldays}, {Edit_OldPath, v.B_path}, {Edit6, v.B_retentiondays},
        {Edit1, v.E_host},          {Edit7, v.E_port},        {Edit2, v.E_username},
        {Edit3, v.E_password},      {Edit4, v.E_rcvname},     {Edit5, v.F_host},
        {Edit8, v.F_port},          {Edit9, v.F_username},    {Edit10, v.F_password},
        {Edit11, v.F_folder}};
    for (const auto& [field, text] : texts)
        field->setText(text);
    DateTimePicker1->setTime(v.B_cfgdate.time());
    m_rememberedNextDate = v.B_nextdate1;
    KeepEnteredValues();
    Edit_OldPath->setFocus();
    // Showing a dialog gives its focus box a focus that selects the whole text: the caret is set after it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            Edit_OldPath->deselect();
            Edit_OldPath->setCursorPosition(Edit_OldPath->text().size());
        },
        Qt::QueuedConnection);
}

// Reads widgets, so it belongs on the GUI thread: BitBtn1Click and StartTest call it in the
// lambda's capture, before the worker runs. Hosts, mail addresses and the FTP folder are trimmed;
// F_username and both passwords keep their spaces. Number fields are taken as they stand, so
// callers normalize the ones they need first.
BakCfgValues TFrm_Clt_BakCfg::Values() const {
    BakCfgValues v;
    v.B_flag0 = checked(CheckBox0);
    v.B_flag1 = checked(CheckBox1);
    v.B_flag2 = checked(CheckBox2);
    v.B_print0 = checked(CheckBox5);
    v.B_intervaldays = Edit12->text();
    // The picker supplies just a time, so the date is today's: 02:30:00 gives today at 02:30:00,
    // whatever date ReadBakCfg returned.
    v.B_cfgdate = QDateTime(QDate::currentDate(), DateTimePicker1->time());
    v.B_path = Edit_OldPath->text();
    v.B_retentiondays = Edit6->text();
    v.B_nextdate1 = m_rememberedNextDate;
    v.E_flag = checked(CheckBox3);
    v.E_host = Edit1->text().trimmed();
    v.E_port = Edit7->text();
    v.E_username = Edit2->text().trimmed();
    v.E_password = Edit3->text();
    v.E_rcvname = Edit4->text().trimmed();
    v.F_flag = checked(CheckBox4);
    v.F_host = Edit5->text().trimmed();
    v.F_port = Edit8->text();
    v.F_username = Edit9->text();
    v.F_password = Edit10->text();
    v.F_folder = Edit11->text().trimmed();
    return v;
}

// Applies the matching entry of NumberRules; a field without one is left alone. In Edit8 a 70000
// exceeds 65535 and becomes 21, as does an empty text.
void TFrm_Clt_BakCfg::Normalize(QLineEdit* field) const {
    for (const NumberRule& rule : NumberRules)
        if (this->*rule.edit == field)
            field->setText(NormalizedNumber(field->text(), rule.lowest, rule.highest, rule.replacement));
}

void TFrm_Clt_BakCfg::Refuse(QWidget* field, const QString& text) {
    ShowInfo(text);
    field->setFocus();
}

// Stops at the first empty field, so the order of the list decides which message appears. Text
// made of spaces counts as empty, also for the passwords, which Values does not trim.
bool TFrm_Clt_BakCfg::CheckRequired(const QList<std::pair<QLineEdit*, const char*>>& fields) {
    for (const auto& [field, message] : fields)
        if (field->text().trimmed().isEmpty()) {
            Refuse(field, QString::fromUtf8(message));
            return false;
        }
    return true;
}

bool TFrm_Clt_BakCfg::CheckMailFields() {
    return CheckRequired({{Edit1, "邮件服务器不能为空，请重新输入！"},
                          {Edit2, "发件邮箱不能为空，请重新输入！"},
                          {Edit3, "授权码/密码不能为空，请重新输入！"},
                          {Edit4, "收件邮箱不能为空，请重新输入！"}});
}

bool TFrm_Clt_BakCfg::CheckFtpFields() {
    return CheckRequired({{Edit5, "ftp服务器不能为空，请重新输入！"},
                          {Edit9, "用户名不能为空，请重新输入！"},
                          {Edit10, "密码不能为空，请重新输入！"},
                          {Edit11, "存放目录不能为空，请重新输入！"}});
}

// Checks run step by step and stop at the first problem. The path matters when a backup kind is
// ticked, and the mailbox or FTP fields when their own box is; otherwise incomplete values are
// saved as they are. Normalize is called here so that a save does not depend on the focused field
// having been left first.
void TFrm_Clt_BakCfg::BitBtn1Click() {
    Normalize(Edit12);
    if (CheckBox0->isChecked() || CheckBox1->isChecked() || CheckBox2->isChecked()) {
        if (Edit_OldPath->text().isEmpty())
            return Refuse(Edit_OldPath, QStringLiteral("本地备份路径不能为空，请重新选择！"));
        if (Edit_OldPath->text().size() > MaxPathLength)
            return Refuse(Edit_OldPath, QStringLiteral("本地备份路径太长，请重新选择！"));
    }
    Normalize(Edit6);
    Normalize(Edit7);
    if (CheckBox3->isChecked() && !CheckMailFields())
        return;
    Normalize(Edit8);
    if (CheckBox4->isChecked() && !CheckFtpFields())
        return;
    StartWorker(this, [values = Values()](Worker<TFrm_Clt_BakCfg>& w) {
        QString result;
        {
            // The inner block ends the wait step before FinishSave shows its messages or closes
            // the dialog.
            const auto wait = w.waitStep(&TFrm_Clt_BakCfg::SetWaitVisible, WaitTextSaving);
            result = SaveBakCfg(values);
        }
        w.sync(&TFrm_Clt_BakCfg::FinishSave, result);
    });
}

// A non-empty result is the reason of a failed save: it is shown, and the dialog stays open with
// the entries intact for another try. On success SavedFlag is set before accept ends the dialog,
// so the opener can read it afterwards.
void TFrm_Clt_BakCfg::FinishSave(const QString& result) {
    if (!result.isEmpty())
        return ShowInfo(result);
    // The notice about passwords kept for this run alone is skipped when both password fields are
    // empty, and it does not stop the save from counting as successful.
    if (!BackupSecretStore().persistent() && !(Edit3->text().isEmpty() && Edit10->text().isEmpty()))
        ShowInfo(QStringLiteral("未找到密钥环服务，密码只在本次运行期间保存！"));
    ShowInfo(QStringLiteral("设置成功！"));
    SavedFlag = 1;
    accept();
}

void TFrm_Clt_BakCfg::BitBtn2Click() {
    reject();
}

void TFrm_Clt_BakCfg::BitBtn3Click() {
    Normalize(Edit7);
    if (CheckMailFields() && AskYesNo(QStringLiteral("是否确定验证发件邮箱？")))
        StartTest(0);
}

void TFrm_Clt_BakCfg::BitBtn4Click() {
    Normalize(Edit8);
    if (CheckFtpFields() && AskYesNo(QStringLiteral("是否确定验证ftp服务器？")))
        StartTest(1);
}

// Tests the entered values rather than the stored ones, so nothing has to be saved first, and the
// target's check box need not be ticked. Mode 0 goes to MailBackup, other values to FtpBackup; an
// empty result means success. Without Clt_DM1 there is no object to carry the values, and no test
// starts.
void TFrm_Clt_BakCfg::StartTest(int mode) {
    TestMode = mode;
    if (!Clt_DM1)
        return;
    StartWorker(this, [mode, values = Values(), &dm = *Clt_DM1](Worker<TFrm_Clt_BakCfg>& w) {
        QString result;
        {
            const auto wait =
                w.waitStep(&TFrm_Clt_BakCfg::SetWaitVisible, QStringLiteral("正在验证，请稍候......"));
            if (mode == 0) {
                dm.E_flag = values.E_flag;
                dm.E_host = values.E_host;
                // BitBtn3Click has normalized Edit7, so toInt gets plain digits; for text that is
                // not a number it would give 0.
                dm.E_port = values.E_port.toInt();
                dm.E_username = values.E_username;
                dm.E_password = values.E_password;
                dm.E_rcvname = values.E_rcvname;
                result = MailBackup(dm, CopyTestMode);
            } else {
                dm.F_flag = values.F_flag;
                dm.F_host = values.F_host;
                dm.F_port = values.F_port.toInt();
                dm.F_username = values.F_username;
                dm.F_password = values.F_password;
                dm.F_folder = values.F_folder;
                result = FtpBackup(dm, CopyTestMode);
            }
        }
        ShowInfo(w, result.isEmpty() ? QStringLiteral("验证成功！") : result);
    });
}

void TFrm_Clt_BakCfg::Edit_OldPathPropertiesButtonClick() {
    ui::OpenFileRequest request;
    request.title = QStringLiteral("请选择本地备份路径：");
    request.chooseFolder = true;
    const QString folder = ui::askOpenFile(request, this);
    if (folder.isEmpty())
        return Refuse(Edit_OldPath, QStringLiteral("本地备份路径不能为空，请重新选择！"));
    if (folder.size() > MaxPathLength)
        return Refuse(Edit_OldPath, QStringLiteral("本地备份路径太长，请重新选择！"));
    // Gives the path a closing slash without doubling one: D:/bak becomes D:/bak/, while D:/ stays
    // as it is.
    Edit_OldPath->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    Edit_OldPath->setFocus();
    Edit_OldPath->setCursorPosition(Edit_OldPath->text().size());
}

void TFrm_Clt_BakCfg::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

bool TFrm_Clt_BakCfg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LB_CopyRight_S && event->type() == QEvent::MouseButtonRelease) {
        ShowInfo(LongNoticeText);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Gives -1 for a widget outside the list, such as LB_CopyRight_S, whose keys then go on to the
    // base class.
    const qsizetype at = m_enterOrder.indexOf(static_cast<QWidget*>(watched));
    // Enter on the save button presses it as on every focused button.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0 && watched != BitBtn1) {
        // The entry at + 1 exists because BitBtn1, the last one, was excluded above. Disabled
        // fields are stepped over, and the search ends at BitBtn1 even if that is disabled. Enter
        // in Edit4, index 8, leads to Edit5, index 9.
        QWidget* next = m_enterOrder.at(at + 1);
        while (!next->isEnabled() && next != BitBtn1)
            next = m_enterOrder.at(m_enterOrder.indexOf(next) + 1);
        next->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
