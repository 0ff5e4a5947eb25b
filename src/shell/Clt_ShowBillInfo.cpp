/*
 * Shows a block of ready-made text in a small modal window, under a heading whose middle word is
 * red and bold. ShowFailedRecords creates the window, fills the read-only box and blocks until the
 * user leaves; the window then deletes itself.
 */
#include "shell/Clt_ShowBillInfo.h"

#include "core/ui/WindowRoutines.h"
#include "platform/ui/FixedDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The labels belong to parent, but the row itself has no owner until the caller adds it to a
// layout.
QLayout* Heading(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* failed = new QLabel(QStringLiteral("失败"), parent);
    QFont bold = failed->font();
    bold.setBold(true);
    failed->setFont(bold);
    failed->setStyleSheet(QStringLiteral("color: red;"));
    row->addWidget(new QLabel(QStringLiteral("以下为"), parent));
    row->addWidget(failed);
    row->addWidget(new QLabel(QStringLiteral("的记录："), parent));
    row->addStretch();
    return row;
}

} // namespace

TFrm_Clt_ShowBillInfo::TFrm_Clt_ShowBillInfo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Clt_ShowBillInfo"));
    setWindowTitle(QStringLiteral("提示"));
    // Lets ShowFailedRecords create the dialog with new and not delete it; the pointer must not be
    // used once exec has returned.
    setAttribute(Qt::WA_DeleteOnClose);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedSize(425, 201);
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto* page = new QVBoxLayout(this);
    page->addLayout(Heading(this));
    page->addWidget(Memo1, 0, Qt::AlignHCenter);
    page->addLayout(buttons);
    ui::makeFixedDialog(this, {444, 288});
}

void TFrm_Clt_ShowBillInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnDesktop(this);
    // Takes the focus off the text box, so that Enter or Space leaves at once.
    BitBtn3->setFocus();
}

void ShowFailedRecords(QWidget* owner, const QString& lines) {
    auto* dialog = new TFrm_Clt_ShowBillInfo(owner);
    dialog->Memo1->setPlainText(lines);
    dialog->exec();
}
