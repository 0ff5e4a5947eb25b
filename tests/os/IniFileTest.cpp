#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("config.ini");
};

TEST_F(IniFileTest, MissingFileReadsDefaults) {
    os::IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Bak_Cfg", "B_flag0", 1), 1);
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_path", "x"), "x");
    EXPECT_FALSE(ini.hasKey("Bak_Cfg", "B_path"));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesKeepCommas) {
    writeAll(path, "; settings\r\n[bak_cfg]\r\nb_PATH = D:\\备份\\, second \r\nE_rcvname=a@x.cn,b@y.cn\r\n");
    os::IniFile ini(path);
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_path"), QStringLiteral("D:\\备份\\, second"));
    EXPECT_EQ(ini.readString("BAK_CFG", "e_rcvname"), "a@x.cn,b@y.cn");
}

struct IntCase {
    const char* name;
    const char* text;
    int expected;
};

class IniIntegerTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniIntegerTest, ReadsWholeNumbersOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeAll(path, QByteArray("[Other]\nMoreSoft=") + GetParam().text + "\n");
    EXPECT_EQ(os::IniFile(path).readInteger("Other", "MoreSoft", 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IniIntegerTest,
                         ::testing::Values(IntCase{"plain", "1", 1}, IntCase{"negative", "-3", -3},
                                           IntCase{"blanks", " 12 ", 12},
                                           IntCase{"trailing_text", "12abc", 7}, IntCase{"empty", "", 7},
                                           IntCase{"fraction", "1.5", 7}, IntCase{"word", "yes", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, WriteChangesOnlyItsLineAndKeepsTheRest) {
    const QByteArray original = "; kept comment\r\n[Bak_Cfg]\r\nB_flag0=1\r\nB_path=D:\\bak\\\r\n\r\n"
                                "[Email_Cfg]\r\nE_host=smtp.example.cn\r\n";
    writeAll(path, original);
    os::IniFile ini(path);
    ASSERT_TRUE(ini.writeInteger("bak_cfg", "b_flag0", 0));
    QByteArray expected = original;
    expected.replace("B_flag0=1", "b_flag0=0");
    EXPECT_EQ(readAll(path), expected);
    EXPECT_EQ(os::IniFile(path).readInteger("Bak_Cfg", "B_flag0", 1), 0);
}

TEST_F(IniFileTest, WriteAddsKeyToItsSectionAndNewSectionsAtTheEnd) {
    writeAll(path, "[Bak_Cfg]\r\nB_flag0=1\r\n\r\n[Ftp_Cfg]\r\nF_port=21\r\n");
    os::IniFile ini(path);
    ASSERT_TRUE(ini.writeString("Bak_Cfg", "B_nextdate1", "2026-12-16 08:00:00"));
    ASSERT_TRUE(ini.writeInteger("Other", "MoreSoft", 0));
    EXPECT_EQ(readAll(path), QByteArray("[Bak_Cfg]\r\nB_flag0=1\r\nB_nextdate1=2026-12-16 08:00:00\r\n\r\n"
                                        "[Ftp_Cfg]\r\nF_port=21\r\n[Other]\r\nMoreSoft=0\r\n"));
}

TEST_F(IniFileTest, WriteIntoMissingFolderFailsWithAReason) {
    os::IniFile ini(dir.filePath("missing/config.ini"));
    EXPECT_FALSE(ini.writeInteger("Other", "MoreSoft", 0));
    EXPECT_FALSE(ini.errorString().isEmpty());
}

} // namespace
