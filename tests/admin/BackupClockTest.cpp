#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "platform/os/IniFile.h"
#include "support/PythonServers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>

namespace {

const QString FakeTimeLibrary = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
constexpr int Retention = 30;

// Exits of the program with its clock moved by libfaketime, each in a child process; this process keeps
// the right clock and knows when each archive was really made.
class BackupClockTest : public BackupFixture {
protected:
    BackupClockTest() {
        os::IniFile ini(file("config.ini"));
        ini.writeInteger("Bak_Cfg", "B_flag0", 1);
        ini.writeInteger("Bak_Cfg", "B_print0", 0);
        ini.writeInteger("Bak_Cfg", "B_retentiondays", Retention);
    }
    // The exit backup of the program folder with the clock moved by offset days; the day the child took for
    // today.
    QString exitWithClock(int offset, const QStringList& more = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", FakeTimeLibrary);
        env.insert("FAKETIME", QStringLiteral("%1%2d").arg(offset >= 0 ? "+" : "").arg(offset));
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KVX_TEST_FTP_PASSWORD", "secret");
        env.insert("KVX_TEST_CERTIFICATES", kvxtest::TestCertificateFile());
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(KVX_EXIT_BACKUP_CHILD), QStringList{folder.path()} + more);
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            child.kill();
            ADD_FAILURE() << "the exit backup did not end: " << child.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    }
    QSet<QString> archives() const {
        const QStringList names = QDir(file("自动备份数据")).entryList({"*.zip"}, QDir::Files);
        return {names.begin(), names.end()};
    }
    // The archives the log names.
    QSet<QString> loggedArchives() const {
        QSet<QString> named;
        for (const QString& row : logRows())
            named << QFileInfo(row.split('|')[2]).fileName();
        return named;
    }
    QString errorLog() const {
        QString text;
        for (const QString& name : QDir(file("ErrorLog")).entryList(QDir::Files)) {
            const QByteArray log = readFile(file("ErrorLog/" + name));
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
        }
        return text;
    }
    void useFtp(const kvxtest::FtpTestServer& server) {
        os::IniFile ini(file("config.ini"));
        ini.writeInteger("Ftp_Cfg", "F_flag", 1);
        ini.writeString("Ftp_Cfg", "F_host", "127.0.0.1");
        ini.writeInteger("Ftp_Cfg", "F_port", server.port());
        ini.writeString("Ftp_Cfg", "F_username", "backup");
        ini.writeString("Ftp_Cfg", "F_folder", "/shop");
    }
    static QSet<QString> serverArchives(const QString& folder) {
        const QStringList names = QDir(folder).entryList(QDir::Files);
        return {names.begin(), names.end()};
    }
    void setRetention(int days) {
        os::IniFile(file("config.ini")).writeInteger("Bak_Cfg", "B_retentiondays", days);
    }
    void startAgain() {
        QDir(file("自动备份数据")).removeRecursively();
        QDir(file("ErrorLog")).removeRecursively();
        db::Connection(folder.dataFile()).exec("delete from xt_baklog; delete from xt_log");
    }
};

// Exits one after the other under clocks set wrong as a shop's are, with the FTP copy on a real server: after
// every exit each archive a right clock keeps (made within the retention's days) is still there, on the disk
// and on the server, every hold-back is logged, and what a right clock lets go does go, also from the server.
TEST_F(BackupClockTest, NoExitUnderAWrongClockDeletesABackupARightClockWouldKeep) {
    ASSERT_TRUE(QFile::exists(FakeTimeLibrary)) << "libfaketime is missing: scripts/install-deps installs it";
    kvxtest::FtpTestServer ftp;
    ASSERT_TRUE(ftp.ready());
    useFtp(ftp);
    const QString shop = ftp.root() + "/shop/";
    const struct {
        const char* name;
        QList<int> wrongDays; // the clock of each exit
        const char* heldBecause;
    } cases[] = {
        {"two exits 400 days ahead, then right", {400, 400, 0}, "早于此前最新的备份日期"},
        {"45 days ahead twice, then right", {45, 45, 0}, "早于此前最新的备份日期"},
        {"a year back, then right twice", {-365, 0, 0}, "早于此前最新的备份日期"},
    };
    for (const auto& c : cases) {
        startAgain();
        QDir(shop).removeRecursively();
        QDir().mkpath(shop);
        // A backup of every day of the last 40, logged here and on the server; and another installation's
        // archive in the same server folder, older than them all.
        QMap<QString, int> daysOld;
        for (int days = 40; days >= 1; --days) {
            const QDateTime when = QDateTime::currentDateTime().addDays(-days);
            const QString name = BackupBaseName(0, when) + ".zip";
            addLogRow("退出备份", when, file("自动备份数据/" + name));
            writeFile(file("自动备份数据/" + name), "zip");
            writeFile(shop + name, "zip");
            daysOld.insert(name, days);
        }
        const QString foreign = "9.1_李四_退出备份_" +
                                QDateTime::currentDateTime().addDays(-60).toString("yyyyMMddhhmmss") + ".zip";
        writeFile(shop + foreign, "zip");
        for (int wrong : c.wrongDays) {
            const QSet<QString> before = archives();
            EXPECT_EQ(exitWithClock(wrong), QDate::currentDate().addDays(wrong).toString(Qt::ISODate))
                << c.name;
            for (const QString& made : archives() - before)
                daysOld.insert(made, 0);
            const QSet<QString> onServer = serverArchives(shop);
            for (auto it = daysOld.cbegin(); it != daysOld.cend(); ++it)
                if (it.value() <= Retention) {
                    EXPECT_TRUE(archives().contains(it.key()))
                        << c.name << " " << wrong << " " << it.key().toStdString();
                    EXPECT_TRUE(onServer.contains(it.key()))
                        << c.name << " " << wrong << " " << it.key().toStdString();
                }
            EXPECT_TRUE(onServer.contains(foreign)) << c.name;
            EXPECT_EQ(loggedArchives(), archives()) << c.name;
            EXPECT_FALSE(errorLog().contains("E_10001")) << c.name << errorLog().toStdString();
        }
        EXPECT_TRUE(errorLog().contains(QString::fromUtf8(c.heldBecause)))
            << c.name << errorLog().toStdString();
        EXPECT_TRUE(errorLog().contains(QStringLiteral("过期备份未清理"))) << c.name;
        // What a right clock lets go has gone: the backups of days 32 to 40 counted their days one by one.
        const QSet<QString> onServer = serverArchives(shop);
        for (auto it = daysOld.cbegin(); it != daysOld.cend(); ++it)
            if (it.value() > Retention + 1) {
                EXPECT_FALSE(archives().contains(it.key())) << c.name << " " << it.key().toStdString();
                EXPECT_FALSE(onServer.contains(it.key())) << c.name << " " << it.key().toStdString();
            }
    }
}

// Two exits a day, one of them now and then under a clock a few days wrong, as a shop works, with the FTPS
// copy on a real server: after every exit each archive a right clock keeps is there, on the disk and on
// the server; once the clock has been right for longer than the retention, what a right clock lets go has
// gone from both.
TEST_F(BackupClockTest, ShortWrongClocksAndSeveralExitsADayDeleteNothingARightClockKeeps) {
    ASSERT_TRUE(QFile::exists(FakeTimeLibrary)) << "libfaketime is missing: scripts/install-deps installs it";
    kvxtest::FtpTestServer ftp;
    ASSERT_TRUE(ftp.ready());
    useFtp(ftp);
    constexpr int retention = 3;
    setRetention(retention);
    const QString shop = ftp.root() + "/shop/";
    QDir().mkpath(shop);
    // The clock of each exit, by the real day it is made on (counted from today).
    const QList<QList<int>> days{{0, 0}, {0, -3}, {0, 0}, {3, 0}, {0}, {0, 0}, {0, 0}, {0, 0}, {0}, {0}, {0}};
    QMap<QString, int> madeOn;
    for (int day = 0; day < days.size(); ++day)
        for (int wrong : days[day]) {
            const QSet<QString> before = archives();
            exitWithClock(day + wrong);
            for (const QString& made : archives() - before)
                madeOn.insert(made, day);
            const QSet<QString> onServer = serverArchives(shop);
            for (auto it = madeOn.cbegin(); it != madeOn.cend(); ++it)
                if (day - it.value() <= retention) {
                    EXPECT_TRUE(archives().contains(it.key()))
                        << day << " " << wrong << " " << it.key().toStdString();
                    EXPECT_TRUE(onServer.contains(it.key()))
                        << day << " " << wrong << " " << it.key().toStdString();
                }
            EXPECT_EQ(loggedArchives(), archives()) << day << " " << wrong;
        }
    EXPECT_EQ(madeOn.size(), 18);
    const QSet<QString> onServer = serverArchives(shop);
    const int last = int(days.size()) - 1;
    for (auto it = madeOn.cbegin(); it != madeOn.cend(); ++it) {
        EXPECT_EQ(archives().contains(it.key()), last - it.value() <= retention) << it.key().toStdString();
        EXPECT_EQ(onServer.contains(it.key()), last - it.value() <= retention) << it.key().toStdString();
    }
    EXPECT_FALSE(errorLog().contains("E_10001")) << errorLog().toStdString();
}

// A shop whose clock came up a year back sees none of today's notes and restores its newest backup: the copy
// the restore kept of the data it replaced, named with the wrong date, outlives the correction of the clock
// and goes only once as many backup days as the retention keeps have passed after the restore.
TEST_F(BackupClockTest, TheCopyARestoreUnderAWrongClockKeptOutlivesTheCorrection) {
    ASSERT_TRUE(QFile::exists(FakeTimeLibrary)) << "libfaketime is missing: scripts/install-deps installs it";
    constexpr int retention = 3;
    setRetention(retention);
    exitWithClock(-1);
    const QStringList made = archives().values();
    ASSERT_EQ(made.size(), 1);
    exitWithClock(-365, {"restore", file("自动备份数据/" + made.first())});
    const auto keptCopies = [&] {
        return QDir(file("自动备份数据")).entryList({"*_恢复前_*_data.bak"}, QDir::Files);
    };
    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().contains(QDate::currentDate().addDays(-365).toString("yyyyMMdd")))
        << kept.first().toStdString();
    // A shop's own file named like such a copy is never the program's to delete.
    const QString shops = file("自动备份数据/9.1_管理员_恢复前_20000101000000_data.bak");
    writeFile(shops, "the shop's");
    // Under the right clock again, twice a day: the copy stays for the retention's backup days.
    for (int day = 0; day <= retention; ++day)
        for (int exit = 0; exit < 2; ++exit) {
            exitWithClock(day);
            EXPECT_EQ(keptCopies().contains(kept.first()), true) << day;
        }
    exitWithClock(retention + 1);
    EXPECT_FALSE(keptCopies().contains(kept.first()));
    EXPECT_TRUE(QFile::exists(shops));
}

} // namespace
