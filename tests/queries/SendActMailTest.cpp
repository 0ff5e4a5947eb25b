/*
 * Drives the dialog that mails a customer statement against a local SMTP server and checks what
 * the server receives, what the operator is told and what stays on disk. Each test sets the
 * statement condition, shows the dialog, fills its boxes and presses a button, then lets pending
 * work settle before looking at the results. A successful send stores the settings and removes the
 * statement file, while a failed send keeps the file and stores no host. The password goes to the
 * secret store and not to the ini file.
 */
#include "StatFixture.h"

#include "platform/net/CurlTransfer.h"
#include "platform/os/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "platform/secrets/Keyring.h"
#include "queries/Clt_SendActMail.h"
#include "queries/StatCondition.h"
#include "shell/SecretStore.h"
#include "support/MailParts.h"
#include "support/PythonServers.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

using kvxtest::ServerTls;
using kvxtest::SmtpTestServer;

class SendActMailTest : public StatFixture {
protected:
    SendActMailTest() { SetBackupSecretStore(&KeyringSecretStore()); }
    // The stored password is blanked while the keyring store is still installed; after the reset
    // to null, the write would no longer go to that store.
    ~SendActMailTest() override {
        BackupSecretStore().write(MailActPasswordKey, {});
        SetBackupSecretStore(nullptr);
    }
    TFrm_Clt_SendActMail dialog;

    // The boxes are filled after the dialog is shown and settled, so nothing it loads on showing
    // can replace these values. The recipient is not typed here: it comes from CustomerEmail,
    // which is set before showing.
    void open(const SmtpTestServer& server, const QString& password = "secret") {
        SqlCondition where = SqlText::equals("b.kh_name", "甲公司");
        dialog.StatementWhere = where;
        dialog.CustomerEmail = "kh1@example.com";
        dialog.TrustedCertificates = kvxtest::TestCertificateFile();
        dialog.show();
        settle();
        dialog.Edit1->setText("127.0.0.1");
        dialog.Edit7->setText(QString::number(server.port()));
        dialog.Edit2->setText("shop@example.com");
        dialog.Edit3->setText(password);
    }
    os::IniFile ini() const { return os::IniFile(folder.file("config.ini")); }
    QStringList statementFiles() const { return QDir(folder.file("T_Act")).entryList(QDir::Files); }
};

TEST_F(SendActMailTest, theRecipientTakesTheFocusWithTheCursorAfterTheAddressAndThePreviewShowsTheStatement) {
    dialog.StatementWhere = SqlText::equals("b.kh_name", "甲公司");
    dialog.CustomerEmail = "kh1@example.com";
    dialog.show();
    settle();
    ASSERT_EQ(dialog.BoxPrintStyle->count(), 1);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.Edit4);
    EXPECT_FALSE(dialog.Edit4->hasSelectedText());
    EXPECT_EQ(dialog.Edit4->cursorPosition(), dialog.Edit4->text().size());
    dialog.Edit3->setText("授权码");
    EXPECT_EQ(dialog.Edit3->displayText(), "***");
    // Starts at -1 so that a preview that never appeared fails the check below just as one without
    // pages does.
    int pages = -1;
    bool ownerEnabled = false;
    // A modal preview holds up the test, so a timer looks for it, notes its state and closes it.
    // The timer starts before the click because nothing after the click runs until the preview is
    // gone.
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* preview = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        // Stopped first, so a later tick cannot read or reject the same preview again.
        poll->stop();
        pages = preview->pageCount();
        ownerEnabled = dialog.isEnabled();
        preview->reject();
    });
    poll->start(20);
    dialog.BitBtn4->click();
    settle();
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(ownerEnabled) << "the wait is over before the preview shows";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(SendActMailTest, theStatementArrivesAsANamedAttachmentAndTheSettingsAreKept) {
    SmtpTestServer server(ServerTls::Offered, "shop@example.com", "secret");
    ASSERT_TRUE(server.ready());
    open(server);
    ASSERT_EQ(dialog.BoxPrintStyle->count(), 1);
    EXPECT_EQ(dialog.BoxExportStyle->currentText(), "PDF");
    dialog.BitBtn1Click();
    settle();
    ASSERT_EQ(messages.lastText(), "发送成功！") << messages.texts().join('|').toStdString();
    const QList<QByteArray> received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const ParsedMail parsed = ParseMailWithPython(received[0]);
    ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
    ASSERT_EQ(parsed.attachmentNames.size(), 1);
    EXPECT_TRUE(parsed.subject.startsWith("华南五金_对账单_"));
    EXPECT_TRUE(parsed.attachmentNames[0].startsWith("对账单_") && parsed.attachmentNames[0].endsWith(".PDF"))
        << parsed.attachmentNames[0].toStdString();
    EXPECT_GT(parsed.attachmentSizes[0], 1000);
    // Marks a header word encoded as UTF-8 in Base64, which the Chinese text needs to travel in an
    // ASCII header.
    EXPECT_TRUE(received[0].contains("=?UTF-8?B?"));
    EXPECT_TRUE(statementFiles().isEmpty());
    EXPECT_EQ(dialog.StatementDateText, "2026-11-03---2026-12-01");
    EXPECT_EQ(ini().readString("Email_Act", "E_host"), "127.0.0.1");
    EXPECT_EQ(ini().readString("Email_Act", "E_rcvname"), "kh1@example.com");
    EXPECT_FALSE(ini().hasKey("Email_Act", "E_password"));
    // The key is built from the password's name and the program folder, so the test must build it
    // the same way to find the entry.
    const secrets::Result stored =
        secrets::readSecret("KVX91Clt", FolderSecretKey(MailActPasswordKey, AppRoot));
    EXPECT_EQ(stored.status, secrets::Status::Ok) << stored.error.toStdString();
    EXPECT_EQ(stored.secret, "secret");
}

// A company name as long as a shop's gives folded headers: the check of the mailbox and the statement both go
// out, and a mail reader decodes the sender and subjects exactly.
TEST_F(SendActMailTest, aLongCompanyNameSendsTheCheckAndTheStatementThatAReaderDecodes) {
    CompanyName = QStringLiteral("深圳市华强北电子元器件批发贸易有限责任公司");
    // CompanyName is shared by all tests, and a failed ASSERT leaves the function early; the guard
    // restores the name on that path too.
    const auto restore = qScopeGuard([] { CompanyName = QStringLiteral("华南五金"); });
    SmtpTestServer server(ServerTls::Offered, "shop@example.com", "secret");
    ASSERT_TRUE(server.ready());
    open(server);
    QTest::mouseClick(dialog.BitBtn3, Qt::LeftButton);
    settle();
    ASSERT_EQ(messages.lastText(), "验证成功！") << messages.texts().join('|').toStdString();
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    settle();
    ASSERT_EQ(messages.lastText(), "发送成功！") << messages.texts().join('|').toStdString();
    const QList<QByteArray> received = server.messages(2);
    ASSERT_EQ(received.size(), 2);
    QStringList subjects;
    for (const QByteArray& mail : received) {
        const ParsedMail parsed = ParseMailWithPython(mail);
        ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
        EXPECT_EQ(parsed.fromName, CompanyName);
        EXPECT_EQ(parsed.fromAddress, "shop@example.com");
        subjects << parsed.subject;
    }
    // Sorting makes the checks independent of arrival order. Both subjects share the prefix up to
    // the last underscore, after which the digit 2 of the year sorts before 验, so the statement
    // comes first and the check second.
    subjects.sort();
    EXPECT_EQ(subjects[0], CompanyName + "_对账单_" + QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(subjects[1], CompanyName + "_对账单_验证邮件");
}

TEST_F(SendActMailTest, aServerWithoutTlsGetsNeitherThePasswordNorTheStatement) {
    SmtpTestServer server(ServerTls::None, "shop@example.com", "secret");
    ASSERT_TRUE(server.ready());
    open(server);
    dialog.BitBtn1Click();
    settle();
    EXPECT_EQ(messages.lastText(), "验证失败！详细信息：" + net::noTlsText());
    EXPECT_TRUE(server.messages(1, 300).isEmpty());
    EXPECT_EQ(statementFiles().size(), 1); // kept for sending another way
    // The host is written to the settings after a success, so its absence shows that the failed
    // attempt saved nothing.
    EXPECT_FALSE(ini().hasKey("Email_Act", "E_host"));
}

TEST_F(SendActMailTest, aRefusedLoginIsReportedLoggedAndStoresNothing) {
    SmtpTestServer server(ServerTls::Offered, "shop@example.com", "secret");
    ASSERT_TRUE(server.ready());
    open(server, "wrong");
    dialog.BitBtn3Click();
    settle();
    EXPECT_TRUE(messages.lastText().startsWith("验证失败！详细信息：")) << messages.lastText().toStdString();
    // The check above would also pass for the bare prefix; this one demands that some detail
    // follows it.
    EXPECT_NE(messages.lastText(), "验证失败！详细信息：");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(ini().hasKey("Email_Act", "E_host"));
    const QStringList logs = QDir(folder.file("ErrorLog")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(folder.file("ErrorLog/" + logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is read as UTF-16 code units. The bytes from readAll live until the end of this
    // statement, by which time fromUtf16 has copied them.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(log.readAll().constData()));
    EXPECT_EQ(text.count("E_10000"), 1);
    EXPECT_FALSE(text.contains("wrong"));
}

TEST_F(SendActMailTest, anUnreachableServerFailsTheSendAndKeepsTheStatementInItsFolder) {
    SmtpTestServer server;
    open(server);
    // Replaces the port that open() typed in with one that refuses connections. The object stays
    // alive to the end of the test, so the port is held through the send.
    const kvxtest::RefusingTcpPort refusing;
    dialog.Edit7->setText(QString::number(refusing.port()));
    dialog.BitBtn1Click();
    settle();
    EXPECT_TRUE(messages.lastText().startsWith("验证失败！详细信息：")) << messages.lastText().toStdString();
    const QStringList kept = statementFiles();
    ASSERT_EQ(kept.size(), 1);
    // On disk the file is named after the customer with a lower-case ending, unlike the attachment
    // name in the mail, which starts with 对账单_ and ends in .PDF.
    EXPECT_TRUE(kept[0].startsWith("甲公司_") && kept[0].endsWith(".pdf")) << kept[0].toStdString();
    EXPECT_EQ(folder.file("T_Act/" + kept[0]), dialog.AttachmentFile);
    EXPECT_GT(QFileInfo(dialog.AttachmentFile).size(), 1000);
    EXPECT_TRUE(dialog.isEnabled());
}

TEST_F(SendActMailTest, thePortAndTheRequiredBoxesAreCheckedBeforeAnythingIsSent) {
    // The first entry names std::pair so that the list's type can be deduced; the others convert
    // to it. 65535 is the highest TCP port and is kept, while 65536, text, an empty box and even 1
    // turn into 25.
    for (const auto& [typed, port] : {std::pair{"", "25"},
                                      {"0025", "25"},
                                      {"1", "25"},
                                      {"x", "25"},
                                      {"587", "587"},
                                      {"65535", "65535"},
                                      {"65536", "25"},
                                      {"99999", "25"}}) {
        dialog.Edit7->setText(typed);
        // Setting the text from code does not move the focus, so the exit handler is called by
        // hand.
        dialog.Edit7Exit();
        EXPECT_EQ(dialog.Edit7->text(), port);
    }
    // Host and sender are filled and the port is left at 25 by the loop, so the empty password is
    // what the check reports.
    dialog.Edit1->setText("smtp.example.com");
    dialog.Edit2->setText("shop@example.com");
    dialog.Edit3->clear();
    EXPECT_FALSE(dialog.CheckMailSettings());
    EXPECT_EQ(messages.lastText(), "授权码/密码不能为空，请重新输入！");
}

TEST_F(SendActMailTest, aStatementOfSeveralCustomersIsSentOnlyAfterTheOperatorAgreed) {
    SmtpTestServer server;
    open(server);
    // Replaces the one-customer condition from open() with one without any limits, which takes in
    // three customers.
    dialog.StatementWhere = BuildStatWhere({});
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    messages.queueAnswer(ui::MessageAnswer::No);
    dialog.BitBtn1Click();
    settle();
    ASSERT_FALSE(messages.requests().isEmpty());
    EXPECT_TRUE(messages.requests()[0].text.contains("ACME、乙公司、甲公司"))
        << messages.texts().join('|').toStdString();
    // After the refusal no second message appears, and no statement file has been written.
    EXPECT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(statementFiles().isEmpty());
}

} // namespace
