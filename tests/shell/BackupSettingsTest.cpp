#include "core/AppGlobals.h"
#include "platform/os/IniFile.h"
#include "shell/Clt_DM2.h"
#include "support/TempAppFolder.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class BackupSettingsTest : public ::testing::Test {
protected:
    os::IniFile ini() { return os::IniFile(folder.file("config.ini")); }
    void write(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(ini().writeString(section, key, value));
    }
    kvxtest::TempAppFolder folder;
};

TEST_F(BackupSettingsTest, FirstStartWithoutConfigFileUsesTheDefaults) {
    TClt_DM1 dm;
    EXPECT_EQ(dm.B_flag0, 1);
    EXPECT_EQ(dm.B_flag1, 0);
    EXPECT_EQ(dm.B_flag2, 0);
    EXPECT_EQ(dm.B_print0, 1);
    EXPECT_EQ(dm.B_intervaldays, 1);
    EXPECT_EQ(dm.B_retentiondays, 30);
    EXPECT_EQ(dm.E_flag, 0);
    EXPECT_EQ(dm.E_port, 25);
    EXPECT_EQ(dm.F_flag, 0);
    EXPECT_EQ(dm.F_port, 21);
    EXPECT_TRUE(dm.B_path.isEmpty());
    EXPECT_TRUE(dm.BackupTimeOfDay.isEmpty());
    EXPECT_TRUE(dm.B_nextdate1.isEmpty());
}

TEST_F(BackupSettingsTest, UnreadableNumbersFallBackAndTextsAreKeptAsWritten) {
    write("Bak_Cfg", "B_retentiondays", "thirty");
    write("Email_Cfg", "E_port", "");
    write("Email_Cfg", "E_rcvname", "a@x.cn,b@y.cn");
    write("Ftp_Cfg", "F_folder", "/备份/");
    TClt_DM1 dm;
    EXPECT_EQ(dm.B_retentiondays, 30);
    EXPECT_EQ(dm.E_port, 25);
    EXPECT_EQ(dm.E_rcvname, "a@x.cn,b@y.cn");
    EXPECT_EQ(dm.F_folder, QStringLiteral("/备份/"));
}

TEST_F(BackupSettingsTest, PasswordsAreNotReadFromTheFile) {
    write("Email_Cfg", "E_password", "secret");
    write("Ftp_Cfg", "F_password", "secret");
    TClt_DM1 dm;
    EXPECT_TRUE(dm.E_password.isEmpty());
    EXPECT_TRUE(dm.F_password.isEmpty());
}

TEST_F(BackupSettingsTest, NextDateInThePastMovesByTheIntervalAndIsWrittenBack) {
    write("Bak_Cfg", "B_cfgdate", "2020-01-01 21:30:00");
    write("Bak_Cfg", "B_intervaldays", "3");
    write("Bak_Cfg", "B_nextdate1", "2020-01-02 21:30:00");
    TClt_DM1 dm;
    const QString expected = QDate::currentDate().addDays(3).toString("yyyy-MM-dd") + " 21:30:00";
    EXPECT_EQ(dm.BackupTimeOfDay, "21:30:00");
    EXPECT_EQ(dm.B_nextdate1, expected);
    EXPECT_EQ(ini().readString("Bak_Cfg", "B_nextdate1"), expected);
}

TEST_F(BackupSettingsTest, NextDateInTheFutureStays) {
    const QString future = QDateTime::currentDateTime().addDays(2).toString("yyyy-MM-dd hh:mm:ss");
    write("Bak_Cfg", "B_cfgdate", "2020-01-01 08:00:00");
    write("Bak_Cfg", "B_nextdate1", future);
    TClt_DM1 dm;
    EXPECT_EQ(dm.B_nextdate1, future);
    EXPECT_EQ(ini().readString("Bak_Cfg", "B_nextdate1"), future);
}

TEST_F(BackupSettingsTest, WithoutConfiguredTimeTheNextDateIsLeftAlone) {
    write("Bak_Cfg", "B_nextdate1", "2020-01-02 21:30:00");
    TClt_DM1 dm;
    EXPECT_TRUE(dm.BackupTimeOfDay.isEmpty());
    EXPECT_EQ(dm.B_nextdate1, "2020-01-02 21:30:00");
}

TEST_F(BackupSettingsTest, UnreadableConfiguredTimeChangesNothing) {
    write("Bak_Cfg", "B_cfgdate", "sometime");
    write("Bak_Cfg", "B_nextdate1", "2020-01-02 21:30:00");
    TClt_DM1 dm;
    EXPECT_TRUE(dm.BackupTimeOfDay.isEmpty());
    EXPECT_EQ(ini().readString("Bak_Cfg", "B_nextdate1"), "2020-01-02 21:30:00");
}

} // namespace
