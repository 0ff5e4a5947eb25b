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

TEST_F(IniFileTest, RemovingAKeyTakesEveryCopyOfItsSectionAndKeepsTheRest) {
    writeAll(path, "[Email_Cfg]\r\nE_host=smtp.example.cn\r\nE_password=one\r\n; E_password=comment\r\n"
                   "[Ftp_Cfg]\r\nE_password=other section\r\n[email_cfg]\r\n e_PASSWORD = two\r\nE_port=25");
    os::IniFile ini(path);
    ASSERT_TRUE(ini.removeKey("Email_Cfg", "E_password"));
    EXPECT_EQ(readAll(path), QByteArray("[Email_Cfg]\r\nE_host=smtp.example.cn\r\n; E_password=comment\r\n"
                                        "[Ftp_Cfg]\r\nE_password=other section\r\n[email_cfg]\r\nE_port=25"));
    EXPECT_FALSE(ini.hasKey("Email_Cfg", "E_password"));
    ASSERT_TRUE(ini.removeKey("Email_Cfg", "E_password")); // nothing left: nothing written
    ASSERT_TRUE(os::IniFile(dir.filePath("missing.ini")).removeKey("Email_Cfg", "E_password"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.ini")));
}

// A file saved in the GBK code page: "; 备份设置", B_path=D:\备份\ and E_username=张三, the last line ended
// by LF.
const QByteArray GbkFile =
    "; \xB1\xB8\xB7\xDD\xC9\xE8\xD6\xC3\r\n[Bak_Cfg]\r\nB_path=D:\\\xB1\xB8\xB7\xDD\\\r\n"
    "B_flag0=1\r\n[Email_Cfg]\r\nE_username=\xD5\xC5\xC8\xFD\n";

TEST_F(IniFileTest, AGbkFileIsReadAndKeepsItsBytesWhenWritten) {
    writeAll(path, GbkFile);
    os::IniFile ini(path);
    EXPECT_EQ(ini.readString("Bak_Cfg", "B_path"), QStringLiteral("D:\\备份\\"));
    EXPECT_EQ(ini.readString("Email_Cfg", "E_username"), QStringLiteral("张三"));
    ASSERT_TRUE(ini.writeInteger("Bak_Cfg", "B_flag0", 0));
    QByteArray expected = GbkFile;
    expected.replace("B_flag0=1", "B_flag0=0");
    EXPECT_EQ(readAll(path), expected);
    ASSERT_TRUE(ini.writeString("Email_Cfg", "E_rcvname", QStringLiteral("李四")));
    EXPECT_EQ(readAll(path), expected + "E_rcvname=\xC0\xEE\xCB\xC4\r\n");
    EXPECT_EQ(os::IniFile(path).readString("Email_Cfg", "E_rcvname"), QStringLiteral("李四"));
    EXPECT_FALSE(ini.writeString("Email_Cfg", "E_rcvname", QStringLiteral("张") + QChar(0xD800)));
    EXPECT_EQ(os::IniFile(path).readString("Email_Cfg", "E_rcvname"), QStringLiteral("李四"));
}

TEST_F(IniFileTest, AUtf8FileKeepsItsMarkAndLineEnds) {
    writeAll(path, "\xEF\xBB\xBF[Other]\nMoreSoft=1\n[Ftp_Cfg]\nF_folder=/\xE5\xA4\x87\xE4\xBB\xBD/");
    os::IniFile ini(path);
    ASSERT_TRUE(ini.writeInteger("Other", "MoreSoft", 0));
    ASSERT_TRUE(ini.writeString("Ftp_Cfg", "F_host", QStringLiteral("备份.example")));
    EXPECT_EQ(readAll(path),
              QByteArray("\xEF\xBB\xBF[Other]\nMoreSoft=0\n[Ftp_Cfg]\nF_folder=/\xE5\xA4\x87\xE4"
                         "\xBB\xBD/\nF_host=\xE5\xA4\x87\xE4\xBB\xBD.example\n"));
}

TEST_F(IniFileTest, ALineBreakInAValueIsRefusedAndWritesNothing) {
    const QByteArray original = "[Other]\r\nMoreSoft=0\r\n[Bak_Cfg]\r\nB_path=D:\\bak\\\r\n";
    const char* const values[] = {"D:\\x\r\nMoreSoft=1", "D:\\x\n[Database]\nPassword=1", "a\rb", "\n"};
    for (const char* value : values) {
        writeAll(path, original);
        os::IniFile ini(path);
        EXPECT_FALSE(ini.writeString("Bak_Cfg", "B_path", value)) << value;
        EXPECT_FALSE(ini.errorString().isEmpty());
        EXPECT_EQ(readAll(path), original) << value;
    }
    os::IniFile ini(path);
    EXPECT_FALSE(ini.writeString("Bak_Cfg", "B_path\n[Other]", "1"));
    EXPECT_FALSE(ini.writeString("Bak_Cfg]\r\n[Other", "MoreSoft", "1"));
    EXPECT_EQ(readAll(path), original);
}

TEST_F(IniFileTest, WriteIntoMissingFolderFailsWithAReason) {
    os::IniFile ini(dir.filePath("missing/config.ini"));
    EXPECT_FALSE(ini.writeInteger("Other", "MoreSoft", 0));
    EXPECT_FALSE(ini.errorString().isEmpty());
}

} // namespace
