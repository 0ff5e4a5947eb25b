#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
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
    QString exitWithClock(int offset) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", FakeTimeLibrary);
        env.insert("FAKETIME", QStringLiteral("%1%2d").arg(offset >= 0 ? "+" : "").arg(offset));
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(KVX_EXIT_BACKUP_CHILD), {folder.path()});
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
    // An archive really made the given days ago (two seconds earlier still, so that no name meets a child's).
    QString backupDaysAgo(int days) const {
        const QDateTime when = QDateTime::currentDateTime().addDays(-days).addSecs(-2);
        EXPECT_EQ(BackupData(*dm, 0, when, {}), QString());
        return BackupBaseName(0, when) + ".zip";
    }
    // The operation log's row of a note saved now, as the save writes it.
    void saveNoteNow() const {
        db::Connection(folder.dataFile())
            .execute("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid) "
                     "values('管理员',?,'【新增】单据','N1',1,0,900)",
                     {QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")});
    }
    void startAgain() {
        QDir(file("自动备份数据")).removeRecursively();
        QDir(file("ErrorLog")).removeRecursively();
        db::Connection(folder.dataFile()).exec("delete from xt_baklog; delete from xt_log");
    }
};

TEST_F(BackupClockTest, NoExitUnderAWrongClockDeletesABackupARightClockWouldKeep) {
    ASSERT_TRUE(QFile::exists(FakeTimeLibrary)) << "libfaketime is missing: scripts/install-deps installs it";
    const struct {
        const char* name;
        int wrongDays;
        const char* heldBecause;
        // Whether the exit with the right clock afterwards prunes the expired backup.
        bool rightExitPrunes;
        int newestBackupDaysAgo;
        bool noteSavedToday;
    } cases[] = {
        // The archive dated 400 days ahead holds every pruning back until that day has come.
        {"400 days ahead", 400, "距上一次备份", false, 0, false},
        {"a day back", -1, "早于最新备份的日期", true, 0, false},
        {"a year back", -365, "早于最新备份的日期", true, 0, false},
        {"a day back after a note saved today", -1, "早于最新单据的保存日期", true, 1, true},
    };
    for (const auto& c : cases) {
        startAgain();
        const QString expired = backupDaysAgo(Retention + 10);
        QSet<QString> kept;
        for (int days : {Retention - 10, 10, c.newestBackupDaysAgo})
            kept << backupDaysAgo(days);
        if (c.noteSavedToday)
            saveNoteNow();
        ASSERT_EQ(archives().size(), 4) << c.name;

        EXPECT_EQ(exitWithClock(c.wrongDays), QDate::currentDate().addDays(c.wrongDays).toString(Qt::ISODate))
            << c.name;
        QSet<QString> made = archives() - kept - QSet<QString>{expired};
        ASSERT_EQ(made.size(), 1) << c.name;
        kept += made;
        EXPECT_TRUE(archives().contains(kept)) << c.name;
        EXPECT_TRUE(archives().contains(expired)) << c.name;
        EXPECT_EQ(loggedArchives(), archives()) << c.name;
        EXPECT_TRUE(errorLog().contains(QString::fromUtf8(c.heldBecause)))
            << c.name << errorLog().toStdString();
        EXPECT_TRUE(errorLog().contains(QStringLiteral("过期备份未清理"))) << c.name;

        // Back to the right clock: the archive of the wrong clock was made now, and stays.
        EXPECT_EQ(exitWithClock(0), QDate::currentDate().toString(Qt::ISODate)) << c.name;
        made = archives() - kept - QSet<QString>{expired};
        EXPECT_EQ(made.size(), 1) << c.name;
        EXPECT_TRUE(archives().contains(kept)) << c.name;
        EXPECT_EQ(archives().contains(expired), !c.rightExitPrunes) << c.name;
        EXPECT_EQ(loggedArchives(), archives()) << c.name;
    }
}

} // namespace
