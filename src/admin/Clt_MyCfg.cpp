/*
 * Shows the operator's idle-lock minutes and two printing flags, stores them in one aa_staff row
 * and then puts them in force in the running program. Opening the window copies three globals into
 * the controls. Saving reads the controls, writes the row in a worker and returns through
 * SaveDone. The globals change only when the write came back without a message, so a failed save
 * leaves the old settings working.
 */
#include "admin/Clt_MyCfg.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/Messages.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/NumberText.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using MyCfgWorker = Worker<TFrm_Clt_MyCfg>;

} // namespace

// "15" gives 15, while "", "2.5", "-3" and a number too large for an int such as "3000000000" all
// give 0.
int IdleMinutesOfText(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString SaveMyCfg(qint64 staffId, int minutes, bool preview, bool printOnSave) {
    const SqlCondition row = SqlText::equals(QStringLiteral("staffid"), staffId);
    // The minutes are written as passed in, so callers run them through IdleMinutesOfText first;
    // the flags become 1 or 0.
    const ColumnValues values = {{QStringLiteral("idlemin"), minutes},
                                 {QStringLiteral("printpreview"), preview ? 1 : 0},
                                 {QStringLiteral("defaultprint"), printOnSave ? 1 : 0}};
    return UpdateTableRows(ReadBack::No, nullptr, QStringLiteral("aa_staff"), values, row,
                           SqlText(QStringLiteral("staffid<0")), row, {}, QStringLiteral("staffid"), {});
}

TFrm_Clt_MyCfg::TFrm_Clt_MyCfg(QWidget* owner)
    : TypedWorkDialog(owner), Edit1(new QLineEdit(this)),
      CheckBox1(new QCheckBox(QStringLiteral("打印单据前先预览"), this)),
      CheckBox2(new QCheckBox(QStringLiteral("保存单据后直接打印预览"), this)),
      BitBtn1(new QPushButton(QStringLiteral("保存(&S)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("退出(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_MyCfg"));
    setWindowTitle(QStringLiteral("我的设置"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new ui::NumberTextValidator(0, Edit1));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With autoDefault on, Enter in Edit1 could press a button besides raising returnPressed, and
    // the save would start twice.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFrm_Clt_MyCfg::Edit1Exit);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_Clt_MyCfg::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_MyCfg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* minutes = new QHBoxLayout;
    minutes->addWidget(new QLabel(QStringLiteral("离开锁定时间："), this));
    minutes->addWidget(Edit1, 1);
    minutes->addWidget(new QLabel(QStringLiteral("分钟"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 16);
    layout->addLayout(minutes);
    layout->addSpacing(8);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addStretch(1);
    layout->addLayout(buttons);
    ui::makeFixedDialog(this, {347, 243});
}

void TFrm_Clt_MyCfg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance after minimising; filling the
    // controls again then would wipe what was typed.
    if (event->spontaneous())
        return;
    Edit1->setText(QString::number(IdleLockMinutes));
    CheckBox1->setChecked(PrintPreviewFlag);
    CheckBox2->setChecked(PrintOnSaveDefault);
    // Must follow the three assignments above, so that the values kept are the ones just shown.
    KeepEnteredValues();
    // After the window took its focus, so that the caret stands at the end rather than selecting all.
    QTimer::singleShot(0, this, &TFrm_Clt_MyCfg::FocusMinutes);
}

void TFrm_Clt_MyCfg::FocusMinutes() {
    Edit1->setFocus();
    Edit1->end(false);
}

void TFrm_Clt_MyCfg::Edit1Exit() {
    bool ok = false;
    const int n = Edit1->text().toInt(&ok);
    if (!ok || n < 0)
        Edit1->setText(QStringLiteral("0"));
}

void TFrm_Clt_MyCfg::SetWaitVisible(bool show, const QString& text) {
    SetSharedWaitVisible(this, show, text);
}

void TFrm_Clt_MyCfg::BitBtn1Click() {
    // Enter raises both returnPressed and editingFinished, so the text is parsed here without
    // relying on Edit1Exit having corrected it.
    const int minutes = IdleMinutesOfText(Edit1->text());
    const bool preview = CheckBox1->isChecked();
    const bool printOnSave = CheckBox2->isChecked();
    // Everything the worker needs is captured by value, so it reads neither the widgets nor
    // CurrentStaffId while it runs.
    StartWorker(this, [staffId = CurrentStaffId, minutes, preview, printOnSave](MyCfgWorker& w) {
        QString message;
        {
            // The inner block ends the wait step before SaveDone is called, which may open a
            // message box.
            const auto wait = w.waitStep(&TFrm_Clt_MyCfg::SetWaitVisible, WaitTextSaving);
            message = SaveMyCfg(staffId, minutes, preview, printOnSave);
        }
        w.sync(&TFrm_Clt_MyCfg::SaveDone, message, minutes, preview, printOnSave);
    });
}

// Takes the saved values as arguments instead of reading the controls again, so the globals match
// what was written. After a failure the window stays open with the entries intact.
void TFrm_Clt_MyCfg::SaveDone(const QString& message, int minutes, bool preview, bool printOnSave) {
    FocusMinutes();
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    IdleLockMinutes = minutes;
    PrintPreviewFlag = preview;
    PrintOnSaveDefault = printOnSave;
    accept();
}
