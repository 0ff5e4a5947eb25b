/*
 * Sends a customer statement by mail, or a verification mail that tests the mailbox. The caller
 * fills StatementWhere and CustomerEmail before the dialog is shown; the first show then fills the
 * boxes and loads the statement styles. Both send buttons check the boxes, set MailMode and call
 * startMail, which for a statement first exports the report to a file. BuildMail reads the members
 * that this export left behind, a worker sends the finished mail, and MailFinished cleans up,
 * saves the settings and reports. The preview prints the same condition but sends nothing.
 */
#include "queries/Clt_SendActMail.h"

#include "core/AppGlobals.h"
#include "core/ErrorLog.h"
#include "core/LoadQuery.h"
#include "core/MailHeader.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/EnterMovesFocus.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/db/MemTable.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/FixedDialog.h"
#include "platform/ui/NumberText.h"
#include "platform/ui/PasswordBox.h"
#include "printing/ExportFileName.h"
#include "printing/ExportPrintImages.h"
#include "printing/PrintBill.h"
#include "printing/PrintOutput.h"
#include "printing/PrintStyles.h"
#include "shell/Clt_DM2.h"
#include "shell/SecretStore.h"
#include "shell/WaitLoading1.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using MailWorker = Worker<TFrm_Clt_SendActMail>;
const QString Rule = QString(140, u'-');
const QString HelpPage = QStringLiteral("https://service.mail.qq.com/detail/0/75");

// Gives the field of the first row as text, or of the last row when last is set. A missing field,
// a closed table or an empty one gives an empty string, so callers need no check of their own. A
// QDate value is written as yyyy-MM-dd instead of Qt's default text form.
QString firstValue(const db::MemTable& rows, const char* field, bool last = false) {
    const int f = rows.fieldIndex(QString::fromUtf8(field));
    if (f < 0 || !rows.isActive() || rows.isEmpty())
        return {};
    const QVariant value = rows.value(last ? rows.rowCount() - 1 : 0, f);
    return value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                              : value.toString();
}

} // namespace

// Notes without a matching detail row do not count, because the join starts from the details. A
// table left closed gives an empty list.
QStringList StatementCustomers(const SqlCondition& where) {
    db::MemTable rows;
    LoadQuery(rows, QueryMode::AllRows, "ss_saledetail a left join ss_sale b on a.saleid=b.saleid",
              "distinct b.kh_name", "b.kh_name", 1, where);
    QStringList names;
    for (int r = 0; rows.isActive() && r < rows.rowCount(); ++r)
        names << rows.value(r, 0).toString();
    return names;
}

TFrm_Clt_SendActMail::TFrm_Clt_SendActMail(QWidget* owner)
    : QDialog(owner), BitBtn4(new QPushButton(QStringLiteral("预览账单"), this)),
      BoxPrintStyle(new QComboBox(this)), BoxExportStyle(new QComboBox(this)),
      BitBtn3(new QPushButton(QStringLiteral("验证发件邮箱"), this)), Edit1(new QLineEdit(this)),
      Edit7(new QLineEdit(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(this)),
      Edit4(new QLineEdit(this)), Label19(new QLabel(QStringLiteral("<a href=\"#\">？</a>"), this)),
      BitBtn1(new QPushButton(QStringLiteral("发送(&S)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("取消(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_Clt_SendActMail"));
    setWindowTitle(QStringLiteral("发送对账单邮件"));
    const std::pair<QWidget*, const char*> names[] = {{BitBtn4, "BitBtn4"},
                                                      {BoxPrintStyle, "BoxPrintStyle"},
                                                      {BoxExportStyle, "BoxExportStyle"},
                                                      {BitBtn3, "BitBtn3"},
                                                      {Edit1, "Edit1"},
                                                      {Edit7, "Edit7"},
                                                      {Edit2, "Edit2"},
                                                      {Edit3, "Edit3"},
                                                      {Edit4, "Edit4"},
                                                      {Label19, "Label19"},
                                                      {BitBtn1, "BitBtn1"},
                                                      {BitBtn2, "BitBtn2"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    // The order of these names must match report::ExportFormat, because ExportStatement casts the
    // box's index straight to that enum.
    BoxExportStyle->addItems(PrintImageFormatNames);
    ui::showAsPassword(Edit3);
    Label19->setToolTip(QStringLiteral("点击查看如何获取QQ邮箱SMTP授权码"));

    auto* header = new QLabel(QStringLiteral("    说明：可直接把对账单发到客户的邮箱中！"), this);
    header->setStyleSheet(QStringLiteral("QLabel { background: #FFF8DC; padding: 10px; }"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账单配置："), BitBtn4);
    form->addRow(QStringLiteral("账单样式："), BoxPrintStyle);
    form->addRow(QStringLiteral("账单类型："), BoxExportStyle);
    form->addRow(QStringLiteral("邮箱配置："), BitBtn3);
    form->addRow(QStringLiteral("邮件服务器："), Edit1);
    form->addRow(QStringLiteral("端口号："), Edit7);
    form->addRow(QStringLiteral("发件邮箱："), Edit2);
    auto* password = new QHBoxLayout;
    password->addWidget(Edit3, 1);
    password->addWidget(Label19);
    form->addRow(QStringLiteral("授权码/密码："), password);
    form->addRow(QStringLiteral("收件邮箱："), Edit4);
    form->setVerticalSpacing(14);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(NewButtonRow({BitBtn1, BitBtn2}));

    EnterMovesFocus({BoxPrintStyle, BoxExportStyle, Edit1, Edit7, Edit2, Edit3, Edit4, BitBtn1});
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_SendActMail::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_SendActMail::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_SendActMail::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit7, &QLineEdit::editingFinished, this, &TFrm_Clt_SendActMail::Edit7Exit);
    Edit7->setValidator(new ui::NumberTextValidator(0, Edit7));
    // The label's link target is just "#", so the real address comes from HelpPage when the link
    // is activated.
    connect(Label19, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(HelpPage)); });
    ui::makeFixedDialog(this, {394, 523});
}

TFrm_Clt_SendActMail::~TFrm_Clt_SendActMail() = default;

// A show event can come more than once in a dialog's life. The flag limits centring and FormShow
// to the first one, so a later show does not overwrite what the operator has typed.
void TFrm_Clt_SendActMail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        CentreOnDesktop(this);
        FormShow();
    }
}

void TFrm_Clt_SendActMail::FormShow() {
    const MailActSettings s = ReadMailActSettings();
    Edit1->setText(s.host);
    Edit7->setText(QString::number(s.port));
    Edit2->setText(s.username);
    Edit3->setText(s.password);
    // The recipient comes from the caller and not from the stored settings, so CustomerEmail must
    // be set before the dialog is first shown.
    Edit4->setText(CustomerEmail);
    LoadStatementStyles();
}

// The styles load on a worker under the wait window; then the recipient takes the focus.
void TFrm_Clt_SendActMail::LoadStatementStyles() {
    StartWorker(this, [](MailWorker& w) {
        {
            // The inner block ends this scope before the focus step is handed over, so the wait
            // window no longer covers the dialog when the recipient box takes the focus.
            const auto wait = SharedWaitScope(w, WaitTextLoading);
            auto styles = std::make_shared<db::MemTable>();
            LoadPrintStyleList(*styles, PrintStyleList::StatementMail);
            w.sync(&TFrm_Clt_SendActMail::FillStatementStyles, styles);
        }
        w.sync(&TFrm_Clt_SendActMail::FocusRecipient);
    });
}

// Each entry carries its printcfgid as item data, which the preview and the export read back as
// the style to print. With no styles the box stays at index -1, and both of them test for that.
void TFrm_Clt_SendActMail::FillStatementStyles(const std::shared_ptr<db::MemTable>& styles) {
    BoxPrintStyle->clear();
    const int id = styles->fieldIndex(QStringLiteral("printcfgid"));
    const int name = styles->fieldIndex(QStringLiteral("stylename"));
    for (int r = 0; styles->isActive() && r < styles->rowCount(); ++r)
        BoxPrintStyle->addItem(styles->value(r, name).toString(), styles->value(r, id));
    if (BoxPrintStyle->count() > 0)
        BoxPrintStyle->setCurrentIndex(0);
    BoxExportStyle->setCurrentIndex(1); // PDF
}

// The cursor after the address, nothing selected: the operator adds to it or types on.
void TFrm_Clt_SendActMail::FocusRecipient() {
    Edit4->setFocus(Qt::OtherFocusReason);
    Edit4->deselect();
    Edit4->end(false);
}

void TFrm_Clt_SendActMail::Edit7Exit() {
    // Text such as "abc" or "70000" turns into "25" as soon as the box is left.
    Edit7->setText(NormalisedPortText(Edit7->text()));
}

bool TFrm_Clt_SendActMail::CheckMailSettings() {
    // The port is normalised here too, so that a number whose box has not been left yet is
    // corrected before BoxSettings reads it.
    Edit7Exit();
    const std::pair<QLineEdit*, const char*> required[] = {{Edit1, "邮件服务器不能为空，请重新输入！"},
                                                           {Edit2, "发件邮箱不能为空，请重新输入！"},
                                                           {Edit3, "授权码/密码不能为空，请重新输入！"},
                                                           {Edit4, "收件邮箱不能为空，请重新输入！"}};
    // The check stops at the first empty box in this order, tells the operator which one it is and
    // puts the cursor there. The port is not listed, since the normalised text is never empty.
    for (const auto& [box, message] : required) {
        if (box->text().isEmpty()) {
            ShowInfo(QString::fromUtf8(message));
            box->setFocus();
            return false;
        }
    }
    return true;
}

// The statement is filled under the wait window, then shown in the preview.
void TFrm_Clt_SendActMail::BitBtn4Click() {
    if (BoxPrintStyle->currentIndex() < 0)
        return;
    PrintRequest request;
    request.condition = StatementWhere;
    request.printcfgid = BoxPrintStyle->currentData().toInt();
    request.exportFlag = true;
    StartWorker(this, [request](MailWorker& w) {
        // Carries the result from the printing step to the display step. Both lambdas hold the
        // pointer, so it outlives either one.
        auto filled = std::make_shared<PrintBillResult>();
        {
            const auto wait = SharedWaitScope(w, QStringLiteral("正在加载打印报表，请稍候......"));
            // The filling runs through sync on the UI thread, because PrintBill works on the
            // report shared through Clt_DM1. The block around it closes the wait scope before the
            // preview or the error message opens.
            w.sync([request, filled](TFrm_Clt_SendActMail& d) { *filled = PrintBill(request, &d); });
        }
        w.sync([filled](TFrm_Clt_SendActMail& d) {
            if (filled->succeeded())
                PreviewPreparedPages(Clt_DM1->frxReport1, &d, {}, {});
            else
                ShowInfo(filled->error);
        });
    });
}

void TFrm_Clt_SendActMail::BitBtn3Click() {
    if (!CheckMailSettings() || !AskYesNo(QStringLiteral("是否确定验证发件邮箱？")))
        return;
    // The mode must be set before startMail, because the wait text, the export, BuildMail and
    // MailFinished all branch on it.
    MailMode = 0;
    startMail();
}

void TFrm_Clt_SendActMail::BitBtn1Click() {
    if (!CheckMailSettings())
        return;
    // A statement over several customers goes to one mailbox only after the operator agreed.
    const QStringList customers = StatementCustomers(StatementWhere);
    // One customer or none passes without this question. Two customers A and B are listed as
    // "A、B", and a refusal ends the click before anything is exported.
    if (customers.size() > 1 &&
        !AskYesNo(
            QStringLiteral("当前对账明细包含多个客户：%1\r\n是否仍然发送？").arg(customers.join(u'、'))))
        return;
    if (!AskYesNo(QStringLiteral("是否确定发送对账单邮件？")))
        return;
    MailMode = 1;
    startMail();
}

// Leaves the file path, the attachment name, the customer and the date range in members for
// BuildMail, so it must succeed before a statement mail is built. The steps depend on each other:
// PrintBill prepares the report, the print data tables are read for the names, and then the report
// is written.
QString TFrm_Clt_SendActMail::ExportStatement() {
    if (BoxPrintStyle->currentIndex() < 0)
        return QStringLiteral("没有对账单样式，请先添加对账单打印样式！");
    PrintRequest request;
    request.condition = StatementWhere;
    request.printcfgid = BoxPrintStyle->currentData().toInt();
    request.exportFlag = true;
    const PrintBillResult printed = PrintBill(request, this);
    if (!printed.succeeded())
        return QStringLiteral("对账单生成失败：") + printed.error;
    const QString folder = AppPath(QStringLiteral("T_Act"));
    QDir().mkpath(folder);
    // One stamp serves both the file and the attachment name. For 5 March 2024, 14:07:09 it reads
    // 20240305140709.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    CustomerName = firstValue(Clt_DM1->FDM_PrintData1, "客户名称");
    const int format = BoxExportStyle->currentIndex();
    const auto exportFormat = report::ExportFormat(format);
    // The customer name is cleaned first because it becomes part of a file name. The unchanged
    // name stays in CustomerName for the greeting in the mail.
    AttachmentFile = ExportFilePath(folder, CleanFileNamePart(CustomerName) + u'_' + stamp,
                                    report::exportSuffix(exportFormat), true);
    const report::ExportResult written = Clt_DM1->frxReport1.exportTo(exportFormat, AttachmentFile);
    if (!written.ok()) {
        // A failed export leaves no path behind that a later step could take for a written file.
        AttachmentFile.clear();
        return QStringLiteral("对账单导出失败：") + written.error;
    }
    // The exporter may report a name other than the planned one. The reported name is kept, so
    // that the mail and the later removal refer to a file that was written.
    if (!written.files.isEmpty())
        AttachmentFile = written.files.first();
    AttachmentName = QStringLiteral("对账单_") + stamp + u'.' + BoxExportStyle->currentText();
    // The range is taken from the first and the last row and not from a minimum and maximum, so it
    // relies on the rows being in date order. Dates from 1 to 31 March 2024 give
    // "2024-03-01---2024-03-31".
    StatementDateText = firstValue(Clt_DM1->FDM_PrintData2, "送货日期") + QStringLiteral("---") +
                        firstValue(Clt_DM1->FDM_PrintData2, "送货日期", true);
    return {};
}

MailActSettings TFrm_Clt_SendActMail::BoxSettings() const {
    // The values are placed by position and must follow the field order of MailActSettings: host,
    // port, username, password, recipient.
    return {Edit1->text(), Edit7->text().toInt(), Edit2->text(), Edit3->text(), Edit4->text()};
}

// Reads boxes and members, so it has to run on the UI thread, and in mode 1 after ExportStatement.
// The result is a complete value that the worker can use without the dialog.
net::MailMessage TFrm_Clt_SendActMail::BuildMail() const {
    net::MailMessage mail;
    mail.fromAddress = Edit2->text();
    mail.fromName = EncodeMailHeader(CompanyName);
    // The box may hold several addresses; the text is split into one recipient entry for each.
    mail.recipients = net::splitAddressList(Edit4->text());
    if (MailMode == 1) {
        mail.subject = EncodeMailHeader(CompanyName + QStringLiteral("_对账单_") +
                                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        mail.body = QStringList{CustomerName + QStringLiteral("，您好："),
                                QStringLiteral("以下是对账单说明。"),
                                Rule,
                                QStringLiteral("对账日期：") + StatementDateText,
                                QStringLiteral("附件名称：") + AttachmentName,
                                Rule}
                        .join(QStringLiteral("\r\n"));
        // The path says which file is read, while the encoded name is the one given to the
        // attachment in the mail.
        mail.attachments.append({AttachmentFile, EncodeMailHeader(AttachmentName)});
    } else {
        mail.subject = EncodeMailHeader(CompanyName + QStringLiteral("_对账单_验证邮件"));
        mail.body =
            QStringList{
                CompanyName + QStringLiteral("，您好："),
                QStringLiteral("这是一封来自") + CompanyName +
                    QStringLiteral("对账单测试，对账单将以附件的方式发送给您。"),
                QStringLiteral("请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当对账单过大时可能会"
                               "发送不成功，请手动发送超大附件邮件！")}
                .join(QStringLiteral("\r\n"));
    }
    return mail;
}

// The function is static and gets all its input as arguments, so it can run on the worker without
// touching the widgets.
QString TFrm_Clt_SendActMail::SendStatementMail(const MailActSettings& settings, const net::MailMessage& mail,
                                                const QString& trustedCertificates) {
    net::ServerAccount account;
    account.host = settings.host;
    account.port = settings.port;
    account.username = settings.username;
    account.password = settings.password;
    account.connectTimeoutMs = 5000;
    account.responseTimeoutMs = 5000;
    // Port 465 is the one where TLS begins with the connection itself. With another port, such as
    // 25 or 587, the flag stays off.
    account.implicitTls = settings.port == 465;
    account.caFile = trustedCertificates;
    const net::TransferResult sent = net::sendMail(account, mail);
    if (sent.ok)
        return {};
    // The log and the operator get different texts: logText goes to the error log, shownText into
    // the message.
    WriteErrorLog(0, -1, -1, QStringLiteral("E_10000"), sent.logText());
    return QStringLiteral("验证失败！详细信息：") + sent.shownText();
}

// The statement is written on the UI thread (the shared report), the mail goes out on a worker while the
// dialog is disabled.
void TFrm_Clt_SendActMail::startMail() {
    // The wait window is switched by hand here instead of through a scope, because it must stay up
    // after this method returns. MailFinished hides it, and the early return below has to do so
    // itself.
    SetSharedWaitVisible(this, true,
                         MailMode == 1 ? QStringLiteral("正在发送，请稍候......")
                                       : QStringLiteral("正在验证，请稍候......"));
    if (MailMode == 1) {
        const QString failed = ExportStatement();
        if (!failed.isEmpty()) {
            SetSharedWaitVisible(this, false);
            ShowInfo(failed);
            return;
        }
    }
    // The captures are evaluated on the UI thread at this point, after the export has filled the
    // attachment members. Building the mail before the export would give it an old or empty
    // attachment path.
    StartWorker(this,
                [settings = BoxSettings(), mail = BuildMail(), ca = TrustedCertificates](MailWorker& w) {
                    const QString result = SendStatementMail(settings, mail, ca);
                    w.sync(&TFrm_Clt_SendActMail::MailFinished, result);
                });
}

// Runs on the UI thread through sync once the send has ended. A failure leaves both the dialog and
// the settings as they are, so the operator can correct a box and try again.
void TFrm_Clt_SendActMail::MailFinished(const QString& result) {
    SetSharedWaitVisible(this, false);
    // A statement that was not sent stays in T_Act, for sending it by hand.
    if (!result.isEmpty()) {
        ShowInfo(result);
        return;
    }
    // The file is needed only until the mail is out. The verification mail has no attachment, so
    // mode 0 removes nothing.
    if (MailMode == 1 && !AttachmentFile.isEmpty())
        QFile::remove(AttachmentFile);
    // Only settings that have just worked are stored. A save that fails is reported but does not
    // turn the finished send into a failure: the success message still follows.
    const QString unsaved = SaveMailActSettings(BoxSettings());
    if (!unsaved.isEmpty())
        ShowInfo(QStringLiteral("邮箱配置保存失败：") + unsaved);
    else if (!BackupSecretStore().persistent())
        ShowInfo(QStringLiteral("未找到密钥环服务，密码只在本次运行期间保存！"));
    if (MailMode == 1) {
        ShowInfo(QStringLiteral("发送成功！"));
        // Sending closes the dialog; verifying leaves it open, so the statement can be sent next
        // with the settings just tested.
        accept();
    } else {
        ShowInfo(QStringLiteral("验证成功！"));
    }
}
