/*
 * Runs real backups in a temporary program folder and checks what they leave behind. BackupData is
 * called directly with a kind (0 for an exit backup, 3 for a manual one), a time and a target
 * path, while ExitBackup and ManualBackup are called through the global Clt_DM1. The result is
 * then followed outwards: the returned text, the entries in the zip, the rows of xt_baklog, the
 * date in config.ini and the files in ErrorLog. Settings are changed on the fixture's data module
 * before the call. Globals that a test swaps, such as AppRoot and Clt_DM1, are put back before the
 * checks that follow.
 */
#include "admin/BackupWriter.h"
#include "admin/BackupFixture.h"
#include "admin/RestoreApply.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/os/IniFile.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/MessageRecorder.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A fixed time makes archive names predictable: it appears as 20230829183005 in file names and as
// 2023-08-29 18:30:05 in log rows.
const QDateTime ExitTime(QDate(2023, 8, 29), QTime(18, 30, 5));

// GoogleTest builds a new fixture object for each test, so log rows and archives of one test are
// not seen by the next.
class BackupWriterTest : public BackupFixture {};

TEST_F(BackupWriterTest, AnExitBackupHoldsTheDataCopyAndEveryTemplateAndIsLogged) {
    writeFile(file("Print/sub/extra.fr3"), templateText());
    // An exit backup reports success as an empty string, whereas a manual one returns a success
    // message. Comparing as std::string makes a failure print the reason.
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}).toStdString(), "");
    const QString archive = file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip");
    const QMap<QString, QByteArray> entries = archiveEntries(archive);
    ASSERT_TRUE(entries.contains("9.1_管理员_退出备份_20230829183005_data.bak"))
        << entries.keys().join(",").toStdString();
    QStringList templates;
    for (const QString& name : entries.keys())
        if (name != "9.1_管理员_退出备份_20230829183005_data.bak")
            templates << name;
    // Both lists come from QMap keys, which are sorted, and the common prefix does not change that
    // order, so they can be compared directly. Reading the folder instead of listing names keeps
    // the test valid when the set of templates changes.
    QStringList expected;
    for (const QString& name : folderFiles(file("Print")).keys())
        expected << "Print/" + name;
    EXPECT_EQ(templates, expected);
    EXPECT_TRUE(templates.contains("Print/sub/extra.fr3"));
    EXPECT_EQ(logRows(), QStringList{"退出备份|2023-08-29 18:30:05|" + archive + "|管理员"});
    EXPECT_TRUE(stagingEmpty());
    EXPECT_FALSE(os::IniFile(file("config.ini")).readString("Bak_Cfg", "B_lastdate0").isEmpty());
}

// Two exit backups in one second (a clock that stands still) each keep their archive, and each log row names
// its own.
TEST_F(BackupWriterTest, TwoExitBackupsInOneSecondKeepTwoArchives) {
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}).toStdString(), "");
    // The second call finds the name taken and puts (2) before the extension. Only the archive is
    // renamed: the data entry inside keeps the plain base name, as the last check shows.
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}).toStdString(), "");
    const QString first = file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip");
    const QString second = file("自动备份数据/9.1_管理员_退出备份_20230829183005(2).zip");
    EXPECT_EQ(logRows(), (QStringList{"退出备份|2023-08-29 18:30:05|" + first + "|管理员",
                                      "退出备份|2023-08-29 18:30:05|" + second + "|管理员"}));
    EXPECT_TRUE(archiveEntries(first).contains("9.1_管理员_退出备份_20230829183005_data.bak"));
    EXPECT_TRUE(archiveEntries(second).contains("9.1_管理员_退出备份_20230829183005_data.bak"));
}

// A program folder so deep that its data file's path is near the longest the database opens (448 to 484
// bytes): the exit backup still works, and its archive holds the data copy under its own name.
TEST_F(BackupWriterTest, AnExitBackupWorksInAFolderWhoseDataPathIsNearTheLongestTheDatabaseOpens) {
    const QString oldRoot = AppRoot;
    for (const int length : {448, 470, 484}) {
        QString deep = folder.path() + "/深" + QString::number(length);
        // The limit is in UTF-8 bytes, not characters, and a Chinese character here takes three.
        // The lambda captures the path by reference, so each call measures the path as it has
        // grown so far.
        const auto dataPath = [&] { return (deep + "/" + DataFileName()).toUtf8().size(); };
        // One added folder is 31 bytes: a slash, seven Chinese characters (21), an underscore and
        // eight x. Growth stops once 60 bytes or fewer are missing, which after a step leaves at
        // least 30 for the last folder.
        while (dataPath() + 60 < length)
            deep += "/长路径的文件夹_" + QString(8, QChar('x'));
        // Fills the gap exactly, with one byte taken off for the slash. For 448 bytes and a path
        // now at 400, 47 letters plus the slash give the missing 48.
        deep += "/" + QString(qMax<qsizetype>(length - dataPath() - 1, 1), QChar('d'));
        ASSERT_EQ(dataPath(), length);
        ASSERT_TRUE(QDir().mkpath(deep));
        ASSERT_TRUE(QFile::copy(folder.dataFile(), deep + "/" + DataFileName()));
        AppRoot = deep;
        const QString result = BackupData(*dm, 0, ExitTime, {});
        const QString archive = deep + "/自动备份数据/9.1_管理员_退出备份_20230829183005.zip";
        // And it restores there.
        const VerifiedBackup verified = VerifyBackupFile(archive, AppPath("T_Zip"));
        // An empty message means the archive was accepted, and only then are its files restored.
        // Otherwise the refusal itself becomes the result, so the check below prints it.
        const QString restored =
            verified.message.isEmpty() ? RestoreFiles(verified.entries) : verified.message;
        // Put back before the next round, whose ASSERT lines can leave the test at once and would
        // otherwise leave AppRoot on the deep folder.
        AppRoot = oldRoot;
        EXPECT_EQ(result.toStdString(), "") << length;
        EXPECT_TRUE(archiveEntries(archive).contains("9.1_管理员_退出备份_20230829183005_data.bak"))
            << length;
        EXPECT_EQ(restored.toStdString(), "") << length;
    }
}

// A manual backup onto a full disk says that the disk is full, and where.
TEST_F(BackupWriterTest, AManualBackupOntoAFullDiskSaysSo) {
    const QString target = file("满盘/手动备份.zip");
    ASSERT_TRUE(QDir().mkpath(file("满盘")));
    ConnectionPool->setActive(false); // no connection is open while the child is made
    // The backup runs in a child that has the small disk mounted, and its result text comes back
    // here. The disk is filled only after the pool is active again, so that opening connections
    // comes first.
    const QString result = kvxtest::runOnSmallDisk(file("满盘"), 64 << 10, [&] {
        ConnectionPool->setActive(true);
        kvxtest::fillDisk(file("满盘"));
        return BackupData(*dm, 3, ExitTime, target);
    });
    // Must come before the skip below, because GTEST_SKIP returns from the test.
    ConnectionPool->setActive(true);
    if (result == kvxtest::NoSmallDisk)
        GTEST_SKIP() << "no disk of its own can be mounted here (no private mount namespace)";
    EXPECT_TRUE(result.startsWith(QStringLiteral("备份失败！"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("磁盘空间不足"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("满盘"))) << result.toStdString();
}

// The temporary files of template saves, killed or under way, are not packed; the shop's other files are.
TEST_F(BackupWriterTest, ABackupWithTemplatesPacksNoTemporaryFileOfATemplateSave) {
    writeFile(file("Print/.ss_sale1.fr3.kvx-partial-A1b2C3"), "<half");
    writeFile(file("Print/sub/.extra.fr3.kvx-partial-x9Y8z7"), "<half");
    // The extra suffix shows that files are not chosen by the extension .fr3; what keeps a file
    // out is the partial marker in its name.
    writeFile(file("Print/ss_sale1.fr3.202401"), templateText());
    writeFile(file("Print/sub/extra.fr3"), templateText());
    writeFile(file("Print/readme.txt"), "notes");
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}), QString());
    const QStringList names =
        archiveEntries(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip")).keys();
    EXPECT_FALSE(names.contains("Print/.ss_sale1.fr3.kvx-partial-A1b2C3"));
    EXPECT_FALSE(names.contains("Print/sub/.extra.fr3.kvx-partial-x9Y8z7"));
    EXPECT_TRUE(names.contains("Print/ss_sale1.fr3.202401"));
    EXPECT_TRUE(names.contains("Print/sub/extra.fr3"));
    EXPECT_TRUE(names.contains("Print/readme.txt"));
}

TEST_F(BackupWriterTest, WithoutTemplatesTheArchiveHoldsOnlyTheDataCopy) {
    // Switches off the packing of templates for exit backups, so the data copy must be the only
    // key left.
    dm->B_print0 = 0;
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}), QString());
    EXPECT_EQ(archiveEntries(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip")).keys(),
              QStringList{"9.1_管理员_退出备份_20230829183005_data.bak"});
}

TEST_F(BackupWriterTest, TheArchiveGoesToTheConfiguredFolderOnlyWhenItExists) {
    QDir().mkpath(file("elsewhere"));
    const struct {
        const char* name;
        QString path;
        QString expectedFolder;
    } cases[] = {
        {"existing folder with separator", file("elsewhere/"), file("elsewhere/")},
        {"existing folder without separator", file("elsewhere"), file("elsewhere/")},
        {"missing folder", file("gone/"), file("自动备份数据/")},
        {"empty", QString(), file("自动备份数据/")},
    };
    int second = 0;
    for (const auto& c : cases) {
        dm->B_path = c.path;
        // Two cases share each expected folder, so each gets its own second, 18:30:06 to 18:30:09.
        // With one time for all, the later archive would get a (2) name, and the check could be
        // met by the earlier file.
        const QDateTime time = ExitTime.addSecs(++second);
        ASSERT_EQ(BackupData(*dm, 0, time, {}), QString()) << c.name;
        EXPECT_TRUE(QFile::exists(c.expectedFolder + BackupBaseName(0, time) + ".zip")) << c.name;
    }
}

TEST_F(BackupWriterTest, AManualBackupReplacesTheChosenFile) {
    const QString target = file("mine.zip");
    writeFile(target, "old contents");
    // The old text is no zip, so finding the data entry proves the file was replaced. The entry is
    // named after operator, kind and time, not after the chosen file, while the log row holds the
    // chosen path.
    EXPECT_EQ(BackupData(*dm, 3, ExitTime, target), QStringLiteral("备份成功！"));
    EXPECT_TRUE(archiveEntries(target).contains("9.1_管理员_手动备份_20230829183005_data.bak"));
    EXPECT_EQ(logRows(), QStringList{"手动备份|2023-08-29 18:30:05|" + target + "|管理员"});
}

TEST_F(BackupWriterTest, AnOperatorNameWithQuotesAndSeparatorsIsCleanedInFileNamesAndStoredAsItIs) {
    // Slash and colon become underscores in the names, the apostrophe stays. The log row must hold
    // the name unchanged, which also shows that the apostrophe does not disturb the insert.
    CurrentOperatorName = QStringLiteral("王'五/店:1");
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}), QString());
    const QString archive = file("自动备份数据/9.1_王'五_店_1_退出备份_20230829183005.zip");
    EXPECT_TRUE(archiveEntries(archive).contains("9.1_王'五_店_1_退出备份_20230829183005_data.bak"));
    EXPECT_EQ(logRows(), QStringList{"退出备份|2023-08-29 18:30:05|" + archive + "|王'五/店:1"});
}

TEST_F(BackupWriterTest, AFolderThatCannotBeWrittenFailsTheBackupAndLeavesNoTrace) {
    // This folder exists, so the fallback to the default folder does not apply, yet no file can be
    // created in it, not even by root.
    dm->B_path = QStringLiteral("/proc/");
    EXPECT_FALSE(BackupData(*dm, 0, ExitTime, {}).isEmpty());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(stagingEmpty());
    // The date of the last backup must be written only after success; a failed backup leaves the
    // key absent.
    EXPECT_FALSE(os::IniFile(file("config.ini")).hasKey("Bak_Cfg", "B_lastdate0"));
    EXPECT_EQ(BackupData(*dm, 3, ExitTime, QStringLiteral("/proc/mine.zip")), QStringLiteral("备份失败！"));
}

TEST_F(BackupWriterTest, AFailedManualBackupShowsOnlyThatItFailedAndLogsTheReason) {
    kvxtest::MessageRecorder messages;
    TClt_DM1* old = Clt_DM1;
    Clt_DM1 = dm.get();
    // Answers the save dialog without showing it, with a path that cannot be written.
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([](const ui::SaveFileRequest&) {
        return ui::SaveFileAnswer{QStringLiteral("/proc/mine.zip"), 1};
    });
    QWidget mainWindow;
    ManualBackup(&mainWindow);
    // The outcome is complete only when the workers are done, so this wait has to come before the
    // handler and Clt_DM1 are put back and before messages and logs are read.
    WaitForWorkers();
    ui::setSaveFileHandler(previous);
    Clt_DM1 = old;
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("备份失败！")});
    EXPECT_TRUE(logRows().isEmpty());
    const QStringList logs = QDir(file("ErrorLog")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray bytes = readFile(file("ErrorLog/" + logs[0]));
    // The log is UTF-16, two bytes to a unit, hence half the byte count as length.
    const QString log =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(log.contains(QStringLiteral("L_10001"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("手动备份：")) && log.contains(QStringLiteral("/proc/mine.zip")))
        << log.toStdString();
}

TEST_F(BackupWriterTest, TheExitBackupRunsOnlyWhenSwitchedOn) {
    dm->B_flag0 = 0;
    TClt_DM1* old = Clt_DM1;
    Clt_DM1 = dm.get();
    ExitBackup();
    EXPECT_TRUE(logRows().isEmpty());
    dm->B_flag0 = 1;
    ExitBackup();
    Clt_DM1 = old;
    // Exactly one row after both calls shows that the call with the flag at 0 added none. The
    // ASSERT also guards the index below.
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows()[0].startsWith(QStringLiteral("退出备份|")));
}

TEST_F(BackupWriterTest, ABackupTakenWhileAnotherThreadWritesIsConsistentWithEveryNoteCommittedBefore) {
    addNotes(200);
    std::atomic<bool> stop{false};
    // Starts at the 200 notes already added and is raised only after a commit, so it never counts
    // a note that is not yet in the database.
    std::atomic<int> committed{200};
    std::thread writer([&] {
        db::Connection c(folder.dataFile());
        for (qint64 id = 1000; !stop; ++id) {
            db::Transaction t(c);
            c.execute("insert into ss_sale(saleid,billcode) values(?,?)", {id, "W" + QString::number(id)});
            for (int row = 1; row <= 2; ++row)
                c.execute("insert into ss_saledetail(saledetailid,saleid,qty) values(?,?,?)",
                          {id * 10 + row, id, row});
            t.commit();
            ++committed;
            // A pause between notes as a shop's writes have: a writer that takes the lock again at once
            // starves the backup's own log row past the busy timeout on a loaded machine.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Waits until the writer has committed 200 notes of its own, so the backup starts while
    // writing is well under way.
    while (committed < 400)
        std::this_thread::yield();
    // Read before the backup starts, this is a lower bound: these notes must be in the copy, while
    // later ones may or may not be.
    const int before = committed;
    dm->B_print0 = 0;
    const QString result = BackupData(*dm, 0, ExitTime, {});
    stop = true;
    // The join comes before the ASSERT, since leaving the test with a joinable std::thread would
    // end the whole program.
    writer.join();
    ASSERT_EQ(result, QString());
    const QString copy = file("copy.bak");
    writeFile(copy, archiveEntries(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip"))
                        .value("9.1_管理员_退出备份_20230829183005_data.bak"));
    db::Connection c(copy, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(c.scalar("pragma integrity_check").toString(), "ok");
    EXPECT_GE(c.scalar("select count(*) from ss_sale").toInt(), before);
    // Counts notes without exactly two detail rows. Note and rows are committed together, so a
    // copy that caught half a transaction would give more than 0.
    EXPECT_EQ(c.scalar("select count(*) from ss_sale a where (select count(*) from ss_saledetail b where "
                       "b.saleid=a.saleid)<>2")
                  .toInt(),
              0);
}

} // namespace

TEST_F(BackupWriterTest, HiddenPartialArchivesOfKilledBackupsAreRemovedByTheNextBackup) {
    const QString folder = file("自动备份数据/");
    QDir().mkpath(folder);
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // To be removed, a file needs the leading dot, .zip in either case, the partial marker with
    // six characters, optionally six more after a dot, and an old enough date. The kept files each
    // miss one thing: the fresh one may belong to a backup still running, and toolong1 has eight
    // characters.
    const struct {
        QString name;
        QDateTime modified;
        bool kept;
    } files[] = {
        {".9.1_管理员_退出备份_20230828100000.zip.kvx-partial-a1B2c3", yesterday, false},
        {".9.1_管理员_退出备份_20230828100000.zip.kvx-partial-a1B2c3.Xy9Zw8", yesterday, false},
        {".9.1_管理员_手动备份_20230828100000.ZIP.kvx-partial-q1W2e3", yesterday, false},
        {".9.1_管理员_退出备份_20230829183000.zip.kvx-partial-k9L8m7", QDateTime::currentDateTime(), true},
        {"9.1_管理员_退出备份_20230828100000.zip", yesterday, true},
        {".9.1_管理员_退出备份_20230828100000.zip.a1B2c3", yesterday, true},
        {".notes.txt", yesterday, true},
        {".shop.zip", yesterday, true},
        {".9.1_管理员_退出备份_20230828100000.zip.kvx-partial-toolong1", yesterday, true},
    };
    for (const auto& f : files) {
        writeFile(folder + f.name, "partial");
        QFile file(folder + f.name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set after the writing, which would stamp the current time; QFile needs the file open for
        // this.
        ASSERT_TRUE(file.setFileTime(f.modified, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(BackupData(*dm, 0, ExitTime, {}), QString());
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(folder + f.name), f.kept) << f.name.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "9.1_管理员_退出备份_20230829183005.zip"));
}

TEST_F(BackupWriterTest, AFailedExitBackupIsWrittenToTheErrorLogWithItsReason) {
    dm->B_flag0 = 1;
    dm->B_path = QStringLiteral("/proc/");
    TClt_DM1* old = Clt_DM1;
    Clt_DM1 = dm.get();
    // The test gets no result from this call, so the failure is looked for in the error log, which
    // must name both the kind of backup and the path.
    ExitBackup();
    Clt_DM1 = old;
    EXPECT_TRUE(logRows().isEmpty());
    const QStringList logs = QDir(file("ErrorLog")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = readFile(file("ErrorLog/" + logs[0]));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(log.constData()), log.size() / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("[L_10001]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("退出备份：")) && text.contains(QStringLiteral("/proc/")))
        << text.toStdString();
}
