/*
 * Runs the whole update path against a local HTTP server: the version check, the download, the
 * signature check and the start of the upgrader at exit. The addresses, the offered version and
 * the cancel flag are globals shared by the window and the free functions, so a test sets them
 * before it calls either. The public key and the limits come from the settings file in the test's
 * folder. Further tests cover the window with the update notes, the reading of those notes in
 * several encodings, and the fall-backs of the update settings.
 */
#include "AdminFixture.h"
#include "admin/Clt_UpdateLog.h"
#include "admin/PC_UpdateVer.h"
#include "admin/UpdateCheck.h"
#include "core/UpdateSite.h"
#include "platform/os/IniFile.h"
#include "support/LocalServers.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextBrowser>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

using kvxtest::HttpServer;

// Where the version reply is fetched; the upgrader lies at the path below, and its signature at
// that same path with ".sig" added.
const QByteArray InfoPath = "/down/upload/soft/x86/9.1/c/clt.ini";
const QByteArray ProgramPath = "/down/upload/soft/x86/9.1/c/cltupdate.exe";

// In the raw string "\n" stays a backslash and an n, which JSON then reads as a line break within
// the notes. The version is sent as a text, so a case can also send one that is no number.
QByteArray versionReply(const char* version) {
    return QByteArray(R"({"version":")") + version +
           R"(","title":"2023090101","content":"增加：\n1、对账单可按月汇总\n修正：\n1、打印份数"})";
}

// Plays the publisher as well as the client: each test makes its own key pair, puts the public
// half into the settings and signs with the secret half.
class UpdateTest : public kvxtest::AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so
        // anything from 0 up is fine. It has to come before the key pair is made.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        os::IniFile ini(folder.file(QStringLiteral("config.ini")));
        ini.writeString(
            QStringLiteral("Update"), QStringLiteral("PublicKey"),
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publicKey), 32).toBase64()));
        marker = folder.file(QStringLiteral("upgrader-ran.txt"));
        // The upgrader is a small shell script that leaves a marker file, so a test can see
        // whether it was really run and not just whether the start was reported.
        program = "#!/bin/sh\necho ran > '" + marker.toUtf8() + "'\n";
        RemoteVersion = QStringLiteral("28"); // as the check of the site below leaves it
    }
    // Leaves the globals in a state in which nothing is offered and nothing would be started.
    void TearDown() override {
        UpdateCancelled = true;
        RemoteVersion.clear();
        AdminFixture::TearDown();
    }
    // The publisher's signature of the bytes as they are.
    QByteArray signBytes(const QByteArray& bytes) {
        // A detached signature has a fixed size, so the buffer is made to fit and the length that
        // libsodium could report is not asked for.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()),
                             secretKey);
        return signature;
    }
    // The publisher's signature of an upgrader for a version: its digits, a NUL byte, the upgrader.
    QByteArray sign(const QByteArray& upgrader, const QByteArray& version = "28") {
        return signBytes(version + QByteArray(1, '\0') + upgrader);
    }
    void setLimit(const char* key, int value) {
        os::IniFile(folder.file(QStringLiteral("config.ini")))
            .writeInteger(QStringLiteral("Update"), QString::fromLatin1(key), value);
    }
    // Points the update addresses at the server.
    void useServer(const HttpServer& server) {
        UpdateInfoUrl = QString::fromUtf8(server.url(InfoPath));
        UpdateDownloadUrl = QString::fromUtf8(server.url(ProgramPath));
    }
    // A site on which everything is in order for version 28 if the signature fits the body.
    // Failure tests start from it and change one reply, so that there is a single reason for the
    // refusal.
    QMap<QByteArray, HttpServer::Reply> site(const QByteArray& body, const QByteArray& signature) {
        return {{InfoPath, {200, {}, versionReply("28")}},
                {ProgramPath, {200, {}, body}},
                {ProgramPath + ".sig", {200, {}, signature}}};
    }
    // Opens the window on the server's site, waits for the check and starts the download.
    void download(TFrm_PC_UpdateVer& dialog) {
        dialog.show();
        WaitForWorkers();
        // The same button checks again in state 0 and downloads in state 2, so the click makes
        // sense just in the latter. A failed ASSERT leaves this helper but not the test that
        // called it.
        ASSERT_EQ(dialog.CheckState, 2);
        dialog.BitBtn1->click();
        WaitForWorkers();
    }
    // Counts occurrences of a piece of text, so a shortened code also covers the longer ones that
    // begin with it: "V_1000" counts V_10000 and V_10001.
    int logLines(const char* code) const { return int(errorLog().count(QString::fromLatin1(code))); }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    QString marker;
    QByteArray program;
};

// The version a site replies with and what the window makes of it: state 1 is up to date, 2 a
// newer build and 0 no usable answer.
struct CheckCase {
    const char* name;
    const char* version;
    int state;
    const char* message;
    bool buttonEnabled;
    const char* button;
    int versionErrors;
};

class UpdateCheckState : public UpdateTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(UpdateCheckState, WindowShowsTheStateOfTheReply) {
    const CheckCase& c = GetParam();
    HttpServer server({{InfoPath, {200, {}, versionReply(c.version)}}});
    useServer(server);
    // The build of the running program, against which the version in the reply is compared.
    UpdateBuildNumber = 27;
    TFrm_PC_UpdateVer dialog;
    dialog.show();
    WaitForWorkers();
    EXPECT_EQ(dialog.CheckState, c.state);
    EXPECT_EQ(dialog.LB_Msg->text(), QString::fromUtf8(c.message));
    EXPECT_EQ(dialog.BitBtn1->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(dialog.BitBtn1->text(), QString::fromUtf8(c.button));
    EXPECT_EQ(dialog.LB_OldVer->text(), QStringLiteral("当前版本：V9.1(Build2023082901)"));
    EXPECT_EQ(logLines("[U_10000] [0_-1_0]"), c.versionErrors);
    EXPECT_TRUE(dialog.isEnabled());
    holdForLook();
}

// Against build 27, "27" is no update and the button is off, while "28" offers the upgrade. "abc"
// cannot be read as a number: it ends as a network error with one log line, and the button offers
// another check.
INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateCheckState,
    ::testing::Values(
        CheckCase{"same_build", "27", 1, "    当前已经是最新版本！", false, "立即升级(&U)", 0},
        CheckCase{"newer_build", "28", 2, "    发现新版本，请您及时升级......", true, "立即升级(&U)", 0},
        CheckCase{"no_number", "abc", 0, "    网络错误或更新文件不存在！", true, "立即检测(&U)", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, NewerBuildShowsItsNotesWithBoldHeadings) {
    HttpServer server({{InfoPath, {200, {}, versionReply("28")}}});
    useServer(server);
    TFrm_PC_UpdateVer dialog;
    dialog.show();
    WaitForWorkers();
    EXPECT_EQ(dialog.LB_NewVer->text(), QStringLiteral("最新版本：V9.1(Build2023090101)"));
    EXPECT_EQ(dialog.LB_Title->text(), QStringLiteral("2023090101升级内容："));
    EXPECT_TRUE(dialog.LB_Content->toPlainText().startsWith(QStringLiteral("增加：\n1、对账单")));
    // A cursor reports the format of the character before it, hence the + 1. Position 0 is the
    // first character of the heading, and 5 lies in the note below it: three characters of
    // heading, a line break, then "1" and the comma.
    auto weightAt = [&](int position) {
        QTextCursor cursor(dialog.LB_Content->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight();
    };
    EXPECT_EQ(weightAt(0), QFont::Bold);
    EXPECT_NE(weightAt(5), QFont::Bold);
    EXPECT_EQ(weightAt(int(dialog.LB_Content->toPlainText().indexOf(QStringLiteral("修正")))), QFont::Bold);
}

// A reply with no version at all gives 0 and writes no version error to the log, unlike a version
// that is there but cannot be read.
TEST_F(UpdateTest, ReplyWithoutVersionIsNoUpdateAndNoReadError) {
    HttpServer server({}); // every path answers with an error page
    useServer(server);
    EXPECT_EQ(CheckForUpdate(), 0);
    EXPECT_EQ(logLines("U_10000"), 0);
}

// A signed upgrader is written, the window closes and the exit starts it.
TEST_F(UpdateTest, SignedUpgraderIsDownloadedAndStartedAtExit) {
    HttpServer server(site(program, sign(program)));
    useServer(server);
    TFrm_PC_UpdateVer dialog;
    download(dialog);
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The flag has to be off after a successful download, since RunUpgrader starts nothing after a
    // cancel.
    EXPECT_FALSE(UpdateCancelled);
    EXPECT_TRUE(QFile::exists(UpgraderPath));
    ASSERT_TRUE(RunUpgrader());
    // The upgrader runs as a process of its own, so its marker may appear some time after
    // RunUpgrader has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}

TEST_F(UpdateTest, TamperedUpgraderIsRefusedAndNeverWritten) {
    // The served file has one more line than the file that was signed, so the signature no longer
    // fits.
    HttpServer server(site(program + "rm -rf ~\n", sign(program)));
    useServer(server);
    TFrm_PC_UpdateVer dialog;
    download(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("升级文件签名无效，已放弃升级！")});
    EXPECT_TRUE(dialog.isVisible());
    // The signature is checked before anything is written, so a refused file never reaches the
    // disk.
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    EXPECT_EQ(logLines("[V_10001] [0_-1_-1]"), 1);
    EXPECT_FALSE(RunUpgrader());
}

// Upgraders the publisher really signed, but not as the upgrader of the offered version 28.
TEST_F(UpdateTest, AnUpgraderSignedForAnotherVersionIsRefused) {
    // Each signature is made with the right key, so the refusal can come just from the bytes it
    // covers. "280" begins with the digits of the offered 28, and the last two lack the version or
    // the NUL byte that belongs in the signed bytes.
    const std::pair<const char*, QByteArray> signatures[] = {
        {"signed for version 27", sign(program, "27")},
        {"signed for version 280", sign(program, "280")},
        {"bytes only", signBytes(program)},
        {"version without the NUL byte", signBytes("28" + program)},
    };
    for (const auto& [name, signature] : signatures) {
        SCOPED_TRACE(name);
        // The recorder collects across the loop, and the check below compares its whole list.
        messages.clear();
        HttpServer server(site(program, signature));
        useServer(server);
        TFrm_PC_UpdateVer dialog;
        download(dialog);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("升级文件签名无效，已放弃升级！")});
        EXPECT_FALSE(QFile::exists(UpgraderPath));
        EXPECT_FALSE(RunUpgrader());
    }
}

TEST_F(UpdateTest, TheSignatureIsCheckedAgainForTheVersionAtExit) {
    HttpServer server(site(program, sign(program)));
    useServer(server);
    // No window is involved here to clear the flag, so the test does it before it calls the
    // download directly.
    UpdateCancelled = false;
    // An empty text means success; otherwise the text is the message for the user. The empty
    // argument leaves out the progress callback.
    ASSERT_EQ(DownloadUpgrader({}), QString());
    // File and signature are untouched. The signature covers version 28, so offering 29 is enough
    // to stop the start.
    RemoteVersion = QStringLiteral("29");
    EXPECT_FALSE(RunUpgrader());
    // Blanks around the version do not count: " 28 " is checked as "28", the text that was signed.
    RemoteVersion = QStringLiteral(" 28 ");
    EXPECT_TRUE(RunUpgrader());
}

TEST_F(UpdateTest, UpgraderChangedAfterTheDownloadIsNotStarted) {
    HttpServer server(site(program, sign(program)));
    useServer(server);
    UpdateCancelled = false;
    ASSERT_EQ(DownloadUpgrader({}), QString());
    // Changes the file on disk after it passed the check of the download, so RunUpgrader has to
    // read and check it again before the start.
    QFile file(UpgraderPath);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("echo changed\n");
    file.close();
    EXPECT_FALSE(RunUpgrader());
    // Leaves time for a wrongly started script to write its marker; without the wait its absence
    // would prove little.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(logLines("[V_10001] [0_-1_-1]"), 1);
}

// One way for a download to fail. The message is compared by its beginning, since further detail
// can follow it.
struct FailedDownload {
    const char* name;
    int status;
    qint64 declaredLength;
    bool withKey;
    const char* message;
    const char* code; // and the integers of its log line
};

class UpdateDownloadFailure : public UpdateTest, public ::testing::WithParamInterface<FailedDownload> {};

TEST_P(UpdateDownloadFailure, NothingIsWrittenAndOneLineLogged) {
    const FailedDownload& c = GetParam();
    // The site is in order at first; a case then changes the status, the declared length or the
    // key in the settings.
    auto replies = site(program, sign(program));
    replies[ProgramPath].status = c.status;
    replies[ProgramPath].declaredLength = c.declaredLength;
    HttpServer server(replies);
    useServer(server);
    if (!c.withKey)
        os::IniFile(folder.file(QStringLiteral("config.ini")))
            .writeString(QStringLiteral("Update"), QStringLiteral("PublicKey"), QString());
    UpdateCancelled = false;
    EXPECT_TRUE(DownloadUpgrader({}).startsWith(QString::fromUtf8(c.message)));
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    EXPECT_FALSE(QFile::exists(UpgraderSignaturePath()));
    EXPECT_EQ(logLines(c.code), 1);
}

// "cut_off" declares 100000 bytes but sends the short script, so the transfer ends early. Without
// a key the file cannot be checked at all; this is refused too, under the code of the signature
// errors and not that of the network.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateDownloadFailure,
    ::testing::Values(FailedDownload{"error_page", 404, -1, true, "网络错误或更新文件不存在！HTTP 404",
                                     "[V_10000] [0_-1_-1]"},
                      FailedDownload{"cut_off", 200, 100000, true, "网络错误或更新文件不存在！",
                                     "[V_10000] [0_-1_-1]"},
                      FailedDownload{"no_key_set", 200, -1, false, "未设置升级公钥，无法验证升级文件！",
                                     "[V_10001] [0_-1_-1]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The upgrader's reply, and what its limit in config.ini ("Update") makes of it.
struct BoundedDownload {
    const char* name;
    const char* limit;
    int value;
    HttpServer::Reply reply;
    const char* message;
};

class UpdateDownloadLimit : public UpdateTest, public ::testing::WithParamInterface<BoundedDownload> {};

TEST_P(UpdateDownloadLimit, TheDownloadStopsThereWithItsMessageAndWritesNothing) {
    const BoundedDownload& c = GetParam();
    setLimit(c.limit, c.value);
    // The signature stays the right one for the original program; the reply that breaks a limit
    // takes the program's place.
    auto replies = site(program, sign(program));
    replies[ProgramPath] = c.reply;
    HttpServer server(replies);
    useServer(server);
    UpdateCancelled = false;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(DownloadUpgrader({}), QString::fromUtf8(c.message));
    // Shows that the limit ended the download, and did so soon after it was reached.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    EXPECT_FALSE(QFile::exists(UpgraderSignaturePath()));
    EXPECT_EQ(logLines("[V_10000] [0_-1_-1]"), 1);
}

// The endless reply passes 2 MB after 32 blocks of 65536 bytes. The second declares 5 MB against a
// limit of 1, although its body is one byte. The third has 100 bytes, far below the size limit, so
// it is the time of 1 second that stops it.
INSTANTIATE_TEST_SUITE_P(Replies, UpdateDownloadLimit,
                         ::testing::Values(BoundedDownload{"endless",
                                                           "DownloadSizeLimit",
                                                           2,
                                                           {200, {}, QByteArray(65536, 'x'), -1, true},
                                                           "升级文件超过 2 MB，已放弃升级！"},
                                           BoundedDownload{"declared_too_long",
                                                           "DownloadSizeLimit",
                                                           1,
                                                           {200, {}, "x", 5 << 20},
                                                           "升级文件超过 1 MB，已放弃升级！"},
                                           BoundedDownload{"trickle",
                                                           "DownloadTimeLimit",
                                                           1,
                                                           {200, {}, QByteArray(100, 'x'), -1, false, 50},
                                                           "升级文件在 1 秒内未能下载完成，已放弃升级！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, ARedirectOffTheUpdateSiteIsNotFollowed) {
    // The other server offers a good upgrader with a good signature, so the refusal can come just
    // from where the redirect leads.
    HttpServer elsewhere(
        {{"/cltupdate.exe", {200, {}, program}}, {"/cltupdate.exe.sig", {200, {}, sign(program)}}});
    auto replies = site(program, sign(program));
    replies[ProgramPath] = {
        302, "Location: http://localhost:" + QByteArray::number(elsewhere.port()) + "/cltupdate.exe\r\n", ""};
    HttpServer server(replies);
    useServer(server);
    UpdateCancelled = false;
    EXPECT_EQ(DownloadUpgrader({}), QStringLiteral("升级文件的地址转到了更新网站以外，已放弃升级！"));
    // The other server must not even be asked; refusing its answer afterwards would not be enough.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("localhost")));
}

TEST_F(UpdateTest, AnEndlessOrTricklingVersionReplyEndsTheCheckInTime) {
    setLimit("CheckTimeLimit", 1);
    // The first reply is blanks without an end, the second a good reply that comes too slowly.
    // Both have to end like a site that does not answer.
    const HttpServer::Reply replies[] = {{200, {}, QByteArray(65536, ' '), -1, true},
                                         {200, {}, versionReply("28"), -1, false, 50}};
    for (const HttpServer::Reply& reply : replies) {
        HttpServer server({{InfoPath, reply}});
        useServer(server);
        QElapsedTimer clock;
        clock.start();
        TFrm_PC_UpdateVer dialog;
        dialog.show();
        WaitForWorkers();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(dialog.CheckState, 0);
        EXPECT_EQ(dialog.LB_Msg->text(), QStringLiteral("    网络错误或更新文件不存在！"));
        EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("立即检测(&U)"));
    }
    // One line for each of the two replies.
    EXPECT_EQ(logLines("W_10001"), 2);
}

TEST_F(UpdateTest, StoppedDownloadWritesNothing) {
    HttpServer server(site(program, sign(program)));
    useServer(server);
    // Both ways to stop are set: the cancel flag beforehand and a callback that returns false. A
    // stop is no error, so no download code is logged.
    UpdateCancelled = true;
    DownloadUpgrader([](qint64, qint64) { return false; });
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    EXPECT_EQ(logLines("V_1000"), 0);
}

TEST_F(UpdateTest, CancelClosesTheWindowAndNothingStartsAtExit) {
    HttpServer server(site(program, sign(program)));
    useServer(server);
    TFrm_PC_UpdateVer dialog;
    dialog.show();
    WaitForWorkers();
    // Cancelled after the check but before any download. The flag is what keeps the exit from
    // starting an upgrader.
    dialog.BitBtn2->click();
    EXPECT_TRUE(UpdateCancelled);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(RunUpgrader());
}

// 1024 K read in 2000 ms are 512K/s. With no time elapsed the speed is 0, which avoids a division
// by zero. The last case counts in whole kilobytes: 500 bytes are 0K, and the speed is 0 as well,
// although 500 bytes in 10 ms would be about 48K/s.
TEST(DownloadProgressText, ShowsSpeedReadAndTotalInKilobytes) {
    EXPECT_EQ(DownloadProgressText(2048 * 1024, 1024 * 1024, 2000), QStringLiteral("512K/s[1024K/2048K]"));
    EXPECT_EQ(DownloadProgressText(2048 * 1024, 1024 * 1024, 0), QStringLiteral("0K/s[1024K/2048K]"));
    EXPECT_EQ(DownloadProgressText(0, 500, 10), QStringLiteral("0K/s[0K/0K]"));
}

class UpdateLogTest : public kvxtest::AdminFixture {};

TEST_F(UpdateLogTest, NotesInTheAnsiCodePageAreShownWithTheirHeadingRed) {
    const QString text = QStringLiteral("送货单 9.1 升级日志\r\nV9.1升级内容：\r\n增加：对账单\r\n");
    QFile file(UpdateLogPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as GB18030 without any mark, so the reader has to find out the encoding from the
    // bytes.
    file.write(QStringEncoder("GB18030").encode(text));
    file.close();
    MainClientWidth = 900;
    MainClientHeight = 600;
    TFrm_Clt_UpdateLog window;
    window.show();
    // The editor holds its lines with a plain line feed, so the carriage returns of the file are
    // taken out before comparing.
    EXPECT_EQ(window.RichEdit1->toPlainText(), QString(text).remove(u'\r'));
    QTextCursor cursor(window.RichEdit1->document());
    // The first line contains "9.1" without the V, so the search finds the heading in the second
    // line. The + 1 puts the cursor behind the first character, whose format is then reported.
    cursor.setPosition(int(window.RichEdit1->toPlainText().indexOf(QStringLiteral("V9.1"))) + 1);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::red));
    holdForLook();
}

TEST(ReadUpdateLog, MarkedAndUnmarkedFilesReadAlike) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("升级内容：\n正式版发布！");
    // The same text in four forms. Where there is a byte order mark it must not show up in the
    // text; without one, UTF-8 and GB18030 have to be told apart by their bytes.
    const std::pair<const char*, QByteArray> files[] = {
        {"utf8-bom", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf8", text.toUtf8()},
        {"utf16-bom", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text)},
        {"gbk", QStringEncoder("GB18030").encode(text)}};
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_EQ(ReadUpdateLog(f.fileName()), text) << name;
    }
    // A missing file gives an empty text and not an error.
    EXPECT_EQ(ReadUpdateLog(dir.filePath(QStringLiteral("missing"))), QString());
}

} // namespace

namespace {

class UpdateSiteTest : public kvxtest::AdminFixture {};

TEST_F(UpdateSiteTest, SiteAndKeyComeFromTheSettingsFile) {
    os::IniFile ini(folder.file(QStringLiteral("config.ini")));
    // With nothing in the settings the built-in address is used, and there is no built-in key: an
    // empty result means that none is set.
    EXPECT_EQ(UpdateSiteAddress(), WebSiteAddress);
    EXPECT_TRUE(UpdatePublicKey().isEmpty());
    ini.writeString(QStringLiteral("Update"), QStringLiteral("SiteAddress"),
                    QStringLiteral("https://up.example/"));
    ini.writeString(QStringLiteral("Update"), QStringLiteral("PublicKey"), QStringLiteral("bm90IGEga2V5"));
    // The slash at the end is dropped, because the paths appended to the address begin with one.
    EXPECT_EQ(UpdateSiteAddress(), QStringLiteral("https://up.example"));
    EXPECT_TRUE(UpdatePublicKey().isEmpty()); // Base64, but not 32 bytes
    ini.writeString(QStringLiteral("Update"), QStringLiteral("PublicKey"),
                    QString(QByteArray(32, 'k').toBase64()));
    EXPECT_EQ(UpdatePublicKey(), QByteArray(32, 'k'));
    // The addresses are put together here from the site in the settings, so it has to run after
    // the site was written.
    CreateDataModule();
    EXPECT_EQ(UpdateInfoUrl, QStringLiteral("https://up.example/down/upload/soft/x86/9.1/c/clt.ini"));
}

TEST_F(UpdateSiteTest, TheLimitsAreWholePositiveNumbersOrTheirDefaults) {
    os::IniFile ini(folder.file(QStringLiteral("config.ini")));
    const UpdateLimits defaults = UpdateRequestLimits();
    // The times are set in seconds and given in milliseconds: 30 seconds for the check and 30
    // minutes for the download. The size stays in megabytes.
    EXPECT_EQ(defaults.checkMs, 30000);
    EXPECT_EQ(defaults.downloadMs, 1800000);
    EXPECT_EQ(defaults.downloadMegabytes, 100);
    // 86400 seconds, one day, is the largest value taken and gives 86400000 ms. 86401 is not cut
    // down to the day but falls back to the default, as do zero, negative numbers, fractions and
    // words.
    const struct {
        const char* text;
        int checkMs;
    } cases[] = {{"5", 5000},         {"0", 30000},     {"-3", 30000}, {"abc", 30000},
                 {"86400", 86400000}, {"86401", 30000}, {"2.5", 30000}};
    for (const auto& c : cases) {
        ini.writeString(QStringLiteral("Update"), QStringLiteral("CheckTimeLimit"),
                        QString::fromLatin1(c.text));
        // The settings are read anew by each call, so a value written just before already counts.
        EXPECT_EQ(UpdateRequestLimits().checkMs, c.checkMs) << c.text;
    }
    ini.writeString(QStringLiteral("Update"), QStringLiteral("DownloadTimeLimit"), QStringLiteral("60"));
    ini.writeString(QStringLiteral("Update"), QStringLiteral("DownloadSizeLimit"), QStringLiteral("250"));
    EXPECT_EQ(UpdateRequestLimits().downloadMs, 60000);
    EXPECT_EQ(UpdateRequestLimits().downloadMegabytes, 250);
}

} // namespace
