#include "admin/BackupFixture.h"
#include "admin/BakCfgValues.h"
#include "admin/Clt_BakCfg.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/os/IniFile.h"
#include "platform/ui/OpenFileDialog.h"
#include "shell/SecretStore.h"
#include "support/MessageRecorder.h"
#include "support/PythonServers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

namespace {

class BakCfgTest : public BackupFixture {
protected:
    BakCfgTest() {
        Clt_DM1 = dm.get();
        dm->TrustedCertificates = kvxtest::TestCertificateFile();
    }
    ~BakCfgTest() override {
        Clt_DM1 = nullptr;
        BackupSecretStore().write(MailPasswordKey, {});
        BackupSecretStore().write(FtpPasswordKey, {});
    }
    os::IniFile ini() const { return os::IniFile(file("config.ini")); }
    void show() {
        window.show();
        QCoreApplication::processEvents();
    }
    void save() {
        window.BitBtn1Click();
        WaitForWorkers();
    }
    kvxtest::MessageRecorder messages;
    TFrm_Clt_BakCfg window;
};

TEST_F(BakCfgTest, AFirstStartShowsTheDefaultFolderAndTheDefaults) {
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.Edit_OldPath->text(), AppPath("自动备份数据/"));
    // The path box has the focus with the caret after the last character.
    EXPECT_TRUE(window.Edit_OldPath->hasFocus());
    EXPECT_FALSE(window.Edit_OldPath->hasSelectedText());
    EXPECT_EQ(window.Edit_OldPath->cursorPosition(), window.Edit_OldPath->text().size());
    // The message line has its two pictures.
    for (const char* name : {"Image1", "Image2"}) {
        const auto* picture = window.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->pixmap().isNull()) << name;
        EXPECT_TRUE(picture->isVisible()) << name;
    }
    EXPECT_TRUE(window.CheckBox0->isChecked());
    EXPECT_TRUE(window.CheckBox5->isChecked());
    EXPECT_FALSE(window.CheckBox3->isChecked());
    EXPECT_FALSE(window.CheckBox1->isEnabled());
    EXPECT_FALSE(window.CheckBox2->isVisibleTo(&window));
    EXPECT_EQ(window.Edit6->text(), "30");
    EXPECT_EQ(window.Edit7->text(), "25");
    EXPECT_EQ(window.Edit8->text(), "21");
    EXPECT_LE(qAbs(window.DateTimePicker1->time().secsTo(QTime::currentTime())), 5);
}

TEST_F(BakCfgTest, AClickIntoANumberFieldReplacesItsNumber) {
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::pair<QLineEdit*, const char*> fields[] = {
        {window.Edit6, "7"}, {window.Edit7, "465"}, {window.Edit8, "990"}};
    for (const auto& [field, typed] : fields) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, typed);
        EXPECT_EQ(field->text(), typed) << field->objectName().toStdString();
    }
    QTest::mouseClick(window.Edit1, Qt::LeftButton);
    EXPECT_EQ(window.Edit8->text(), "990");
}

TEST_F(BakCfgTest, SavingWritesTheKeysAndKeepsThePasswordsOutOfTheFile) {
    show();
    window.CheckBox3->setChecked(true);
    window.Edit1->setText("smtp.example.com");
    window.Edit7->setText("x");
    window.Edit2->setText("shop@example.com");
    window.Edit3->setText("mail-secret");
    window.Edit4->setText("boss@example.com");
    window.Edit9->setText("ftpuser");
    window.Edit10->setText("ftp-secret");
    window.Edit6->setText("-3");
    save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("设置成功！"));
    EXPECT_EQ(window.SavedFlag, 1);
    EXPECT_EQ(ini().readString("Email_Cfg", "E_host"), "smtp.example.com");
    EXPECT_EQ(ini().readString("Email_Cfg", "E_port"), "25");
    EXPECT_EQ(ini().readString("Email_Cfg", "E_flag"), "1");
    EXPECT_EQ(ini().readString("Bak_Cfg", "B_retentiondays"), "0");
    EXPECT_EQ(ini().readString("Bak_Cfg", "B_path"), AppPath("自动备份数据/"));
    EXPECT_FALSE(ini().readString("Bak_Cfg", "B_nextdate1").isEmpty());
    const QByteArray text = readFile(file("config.ini"));
    EXPECT_FALSE(text.contains("mail-secret"));
    EXPECT_FALSE(text.contains("ftp-secret"));
    EXPECT_FALSE(text.contains("E_password"));
    EXPECT_EQ(BackupSecretStore().read(MailPasswordKey), "mail-secret");
    EXPECT_EQ(BackupSecretStore().read(FtpPasswordKey), "ftp-secret");
    TFrm_Clt_BakCfg again;
    again.show();
    EXPECT_EQ(again.Edit3->text(), "mail-secret");
}

TEST_F(BakCfgTest, MissingFieldsOfATickedTargetAreRefusedInOrderAndNothingIsWritten) {
    show();
    const struct {
        QCheckBox* box;
        QLineEdit* empty;
        const char* message;
    } cases[] = {
        {window.CheckBox3, window.Edit2, "发件邮箱不能为空，请重新输入！"},
        {window.CheckBox3, window.Edit4, "收件邮箱不能为空，请重新输入！"},
        {window.CheckBox4, window.Edit5, "ftp服务器不能为空，请重新输入！"},
        {window.CheckBox4, window.Edit11, "存放目录不能为空，请重新输入！"},
    };
    for (const auto& c : cases) {
        for (QLineEdit* e : {window.Edit1, window.Edit2, window.Edit3, window.Edit4, window.Edit5,
                             window.Edit9, window.Edit10, window.Edit11})
            e->setText("filled");
        window.CheckBox3->setChecked(false);
        window.CheckBox4->setChecked(false);
        c.box->setChecked(true);
        c.empty->clear();
        save();
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(file("config.ini")));
    }
}

TEST_F(BakCfgTest, TheFolderPickerRefusesNothingChosenAndPathsOverFiveHundredCharacters) {
    show();
    QString answer;
    const ui::OpenFileHandler old =
        ui::setOpenFileHandler([&](const ui::OpenFileRequest&) { return answer; });
    window.Edit_OldPathPropertiesButtonClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("本地备份路径不能为空，请重新选择！"));
    answer = "/" + QString(500, 'a');
    window.Edit_OldPathPropertiesButtonClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("本地备份路径太长，请重新选择！"));
    answer = file("backups");
    window.Edit_OldPathPropertiesButtonClick();
    EXPECT_EQ(window.Edit_OldPath->text(), file("backups/"));
    ui::setOpenFileHandler(old);
    window.Edit_OldPath->setText("/" + QString(500, 'b'));
    save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("本地备份路径太长，请重新选择！"));
}

TEST_F(BakCfgTest, TheMailboxTestSendsATestMailWithTheTypedValues) {
    kvxtest::SmtpTestServer server(kvxtest::ServerTls::Offered, "shop@example.com", "pw");
    ASSERT_TRUE(server.ready());
    show();
    window.Edit1->setText("127.0.0.1");
    window.Edit7->setText(QString::number(server.port()));
    window.Edit2->setText("shop@example.com");
    window.Edit3->setText("pw");
    window.Edit4->setText("boss@example.com");
    window.BitBtn3Click();
    WaitForWorkers();
    EXPECT_EQ(messages.texts().value(0), QStringLiteral("是否确定验证发件邮箱？"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("验证成功！"));
    EXPECT_EQ(server.messages().size(), 1);
    EXPECT_EQ(dm->E_host, "127.0.0.1");
}

TEST(BakCfgRules, NumberFieldsKeepWholeNumbersInRangeAndReplaceTheRest) {
    const struct {
        const char* text;
        int lowest, highest, replacement;
        const char* expected;
    } cases[] = {
        {"0", 2, 65535, 25, "25"},      {"1", 2, 65535, 25, "25"},     {"abc", 2, 65535, 21, "21"},
        {" 465 ", 2, 65535, 25, "465"}, {"70000", 2, 65535, 25, "25"}, {"-1", 0, 36500, 0, "0"},
        {"007", 0, 36500, 0, "7"},      {"1", 2, 36500, 1, "1"},       {"5", 2, 36500, 1, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizedNumber(c.text, c.lowest, c.highest, c.replacement), c.expected) << c.text;
}

TEST(BakCfgRules, TheNextTimedBackupIsTodayWhenStillAheadElseAfterTheInterval) {
    const QDateTime now(QDate(2023, 8, 29), QTime(10, 0, 0));
    const struct {
        const char* remembered;
        QTime time;
        int interval;
        const char* expected;
    } cases[] = {
        {"", QTime(9, 0), 1, "2023-08-30 09:00:00"},
        {"", QTime(11, 0), 1, "2023-08-29 11:00:00"},
        {"", QTime(9, 0), 3, "2023-09-01 09:00:00"},
        {"2023-08-28 09:00:00", QTime(11, 0), 2, "2023-08-31 11:00:00"},
        {"2023-09-05 08:00:00", QTime(11, 0), 2, "2023-09-05 11:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextTimedBackupDate(c.remembered, c.time, c.interval, now), c.expected) << c.remembered;
}

} // namespace
