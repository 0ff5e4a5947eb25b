#include "core/AppGlobals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/os/IniFile.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/WholeFile.h"
#include "shell/Clt_DM2.h"
#include "shell/Clt_LoginUser.h"
#include "shell/KVX91Clt.h"
#include "shell/LoginLinkSetup.h"
#include "shell/Main.h"
#include "support/FileHash.h"
#include "support/KilledChild.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        // The login's side of the change of operator, as the program sets it.
        AppHooks.showLoginDialog = ShowLoginForMain;
    }
    void TearDown() override {
        delete main;
        ShutdownProgram();
        AppHooks = {};
    }
    TFrm_Main* start() { return main = StartProgram(folder.path()); }
    void writeConfig(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(os::IniFile(folder.file("config.ini")).writeString(section, key, value));
    }

    kvxtest::PrivateRuntimeFolder runtime;
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages;
    kvxtest::LoginDriver login; // the seeded administrator logs in
    TFrm_Main* main = nullptr;
};

TEST_F(StartupTest, LoginComesBeforeTheMainWindow) {
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(login.dialogsSeen(), 1);
    EXPECT_FALSE(login.mainWindowBeforeFirstDialog());
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("管理员"));
}

TEST_F(StartupTest, ChangeOfOperatorWaitsForTheTabsAndBringsTheNewOperatorsRights) {
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(kvxtest::waitForWorkers());
    ConnectionPool->open(DataPoolName)
        ->execute("insert into aa_staff(staffid,name,loginpwd,loginflag,useflag) values(2,'乙','',1,0)");
    ConnectionPool->open(DataPoolName)
        ->execute("insert into xt_authoritydetail(staffid,tablecode) values(2,'0101005')");
    auto* tab = new QWidget;
    tab->setWindowTitle(QStringLiteral("客户目录"));
    main->AddChildWindow(tab);
    main->B_S_ChangeOPClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
    EXPECT_EQ(login.dialogsSeen(), 1);

    delete tab->parentWidget();
    login.stop();
    kvxtest::LoginDriver other(QStringLiteral("乙"), QString());
    main->B_S_ChangeOPClick();
    ASSERT_EQ(other.dialogsSeen(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("乙"));
    EXPECT_EQ(CurrentRightCodes, QStringLiteral("0101005"));
    EXPECT_EQ(CurrentRoleText, QStringLiteral("其他权限"));
    EXPECT_TRUE(kvxtest::waitForWorkers());
}

TEST_F(StartupTest, CancelledLoginEndsWithoutMainWindow) {
    login.stop();
    kvxtest::LoginDriver cancel([](TFrm_Clt_LoginUser& d) { d.BitBtn2Click(); });
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("是否确定退出系统？")});
    EXPECT_EQ(Clt_DM1, nullptr);
}

TEST_F(StartupTest, StartsWithTitleAndPoolOverTheThreeFiles) {
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tolvane送货单打印软件9.1"));
    EXPECT_EQ(AppTitle, QStringLiteral("Tolvane送货单打印软件9.1"));
    EXPECT_EQ(VersionLabel(), QStringLiteral("V9.1(Build2023082901)[A5-S1]"));
    ASSERT_NE(Clt_DM1, nullptr);
    EXPECT_EQ(ConnectionPool, &Clt_DM1->FDMG_ConPool);
    EXPECT_EQ(UpdateBuildNumber, 27);
}

TEST_F(StartupTest, PoolDefinitionsCarryTheirNamesAndNineParameters) {
    ASSERT_NE(start(), nullptr);
    const QString guid = DataPoolName.left(38);
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(guid).hasMatch());
    EXPECT_EQ(DataPoolName, guid + "_Pool_Clt_DBName_9.1");
    EXPECT_EQ(GridCfgPoolName, guid + "_Pool_Clt_GridCfg_9.1");
    EXPECT_EQ(UpdateCfgPoolName, guid + "_Pool_Clt_UpdateCfg_9.1");
    const std::pair<QString, QString> expected[] = {{DataPoolName, "TP_datacfg9.1.mdb"},
                                                    {GridCfgPoolName, "TP_gridcfg9.1.mdb"},
                                                    {UpdateCfgPoolName, "TP_updatecfg9.1.mdb"}};
    for (const auto& [name, file] : expected) {
        const db::ConnectionDefinition def = Clt_DM1->FDMG_ConPool.definition(name);
        EXPECT_EQ(def.driverId, "MSAcc");
        EXPECT_EQ(def.params,
                  QStringList({"DriverID=MSAcc", "CharacterSet=utf8", "Database=" + folder.file(file),
                               "Password=KVX@TP91", "POOL_CleanupTimeout=36000", "POOL_ExpireTimeout=600000",
                               "POOL_MaximumItems=1000", "Pooled=True", "OSAuthent=Yes"}));
        EXPECT_NO_THROW(Clt_DM1->FDMG_ConPool.open(name));
    }
}

TEST_F(StartupTest, DatabasePasswordIsASetting) {
    writeConfig("Database", "Password", "other");
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(Clt_DM1->FDMG_ConPool.definition(DataPoolName).params.contains("Password=other"));
}

TEST_F(StartupTest, SecondStartEndsSilently) {
    os::SingleInstance other;
    ASSERT_TRUE(other.tryAcquire(QStringLiteral("Tolvane送货单打印软件9.1")));
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(Clt_DM1, nullptr);
}

TEST_F(StartupTest, MoreSoftSkipsTheInstanceCheckOnceAndIsReset) {
    os::SingleInstance other;
    ASSERT_TRUE(other.tryAcquire(QStringLiteral("Tolvane送货单打印软件9.1")));
    writeConfig("Other", "MoreSoft", "1");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(os::IniFile(folder.file("config.ini")).readInteger("Other", "MoreSoft", -1), 0);
    delete main;
    main = nullptr;
    ShutdownProgram();
    EXPECT_EQ(start(), nullptr); // the skip was used up
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(StartupTest, RunStartedThroughMoreSoftHoldsNoLock) {
    writeConfig("Other", "MoreSoft", "1");
    ASSERT_NE(start(), nullptr);
    os::SingleInstance later;
    EXPECT_TRUE(later.tryAcquire(QStringLiteral("Tolvane送货单打印软件9.1")));
}

struct MissingCase {
    const char* name;
    QStringList removed;
    const char* message;
};

class MissingFileTest : public StartupTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, FirstMissingFileIsReported) {
    for (const QString& f : GetParam().removed)
        ASSERT_TRUE(QFile::remove(folder.file(f)));
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(messages.requests().front().title, QStringLiteral("提示"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingFileTest,
    ::testing::Values(
        MissingCase{
            "all", {"TP_datacfg9.1.mdb", "TP_gridcfg9.1.mdb", "TP_updatecfg9.1.mdb"}, "数据文件丢失！"},
        MissingCase{"only_data_present", {"TP_gridcfg9.1.mdb", "TP_updatecfg9.1.mdb"}, "表格文件丢失！"},
        MissingCase{"update", {"TP_updatecfg9.1.mdb"}, "更新文件丢失！"},
        MissingCase{"data_only", {"TP_datacfg9.1.mdb"}, "数据文件丢失！"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Put { Bytes, Folder, OtherKind };

struct BadFileCase {
    const char* name;
    const char* file;  // of the program folder
    const char* title; // what the message calls it
    Put put;
    QByteArray content;
};

class BadDataFileTest : public StartupTest, public ::testing::WithParamInterface<BadFileCase> {
protected:
    // A database of the grid file's kind, where the case puts one of another kind.
    void putFile(const QString& path) {
        ASSERT_TRUE(QFile::remove(path));
        switch (GetParam().put) {
        case Put::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        case Put::OtherKind:
            ASSERT_TRUE(
                QFile::copy(folder.gridFile() == path ? folder.updateFile() : folder.gridFile(), path));
            return;
        case Put::Bytes: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(GetParam().content);
            return;
        }
        }
    }
};

TEST_P(BadDataFileTest, UnusableFileEndsStartNamingItWithoutChangingIt) {
    const QString path = folder.file(GetParam().file);
    putFile(path);
    const QByteArray before = kvxtest::FileHash(path);
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(messages.texts(),
              QStringList{QString::fromUtf8(GetParam().title) + QStringLiteral("已损坏，无法使用！\r\n") +
                          QDir::toNativeSeparators(path)});
    if (GetParam().put != Put::OtherKind) // a database of another kind is opened as one
        EXPECT_EQ(kvxtest::FileHash(path), before);
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_EQ(Clt_DM1, nullptr);
    const QDir logs(folder.file("ErrorLog"));
    EXPECT_EQ(logs.entryList(QDir::Files).size(), 1) << "the reason is logged";
}

const QByteArray RandomBytes = [] {
    QByteArray bytes(8192, '\0');
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x);
    }
    return bytes;
}();

INSTANTIATE_TEST_SUITE_P(
    Files, BadDataFileTest,
    ::testing::Values(
        BadFileCase{"data_empty", "TP_datacfg9.1.mdb", "数据文件", Put::Bytes, {}},
        BadFileCase{"data_text", "TP_datacfg9.1.mdb", "数据文件", Put::Bytes, "this is not a database\r\n"},
        BadFileCase{"data_damaged", "TP_datacfg9.1.mdb", "数据文件", Put::Bytes,
                    QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')},
        BadFileCase{"data_folder", "TP_datacfg9.1.mdb", "数据文件", Put::Folder, {}},
        BadFileCase{"data_of_another_kind", "TP_datacfg9.1.mdb", "数据文件", Put::OtherKind, {}},
        BadFileCase{"grid_random_bytes", "TP_gridcfg9.1.mdb", "表格文件", Put::Bytes, RandomBytes},
        BadFileCase{"grid_empty", "TP_gridcfg9.1.mdb", "表格文件", Put::Bytes, {}},
        BadFileCase{"grid_of_another_kind", "TP_gridcfg9.1.mdb", "表格文件", Put::OtherKind, {}},
        BadFileCase{"update_random_bytes", "TP_updatecfg9.1.mdb", "更新文件", Put::Bytes, RandomBytes},
        BadFileCase{"update_folder", "TP_updatecfg9.1.mdb", "更新文件", Put::Folder, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DefaultGridRowsOfAnEarlierLayoutGetTheirDecimalPlacesAtStart) {
    const auto emptyPlaces = [this] {
        return db::Connection(folder.gridFile())
            .scalar("select count(*) from xt_gridcfg where d_decimalplaces is null")
            .toInt();
    };
    db::Connection(folder.gridFile())
        .exec("update xt_gridcfg set d_decimalplaces=null where gridcfgid>=21000");
    ASSERT_GT(emptyPlaces(), 100);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(emptyPlaces(), 0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

// The detail statistics' default rows as an earlier release laid them out (data/schema/gridcfg/earlier/).
struct EarlierGridCase {
    const char* name;
    const char* earlierFile;
    const char* shopsChange; // a statement run on the grid file after the earlier rows, or nullptr
    bool upgraded;
};

class EarlierStatisticsColumnsTest : public StartupTest,
                                     public ::testing::WithParamInterface<EarlierGridCase> {
protected:
    QStringList detailColumns() {
        db::Connection grid(folder.gridFile());
        db::Statement st = grid.prepare(
            "select s_truecolname from xt_gridcfg where gridname='单据统计明细' order by m_colno");
        QStringList columns;
        while (st.step())
            columns << st.text(0);
        return columns;
    }
};

TEST_P(EarlierStatisticsColumnsTest, TheStartGivesTheNewColumnsUnlessTheShopChangedTheRows) {
    const QStringList shipped = detailColumns();
    ASSERT_TRUE(shipped.contains("taxamt"));
    QFile earlier(QStringLiteral(KVX_SOURCE_DIR "/data/schema/gridcfg/earlier/") + GetParam().earlierFile);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    {
        db::Connection grid(folder.gridFile());
        grid.exec("delete from xt_gridcfg where gridname in ('单据统计明细','单据统计汇总0')");
        grid.exec(QString::fromUtf8(earlier.readAll()));
        if (GetParam().shopsChange)
            grid.exec(QString::fromUtf8(GetParam().shopsChange));
    }
    const QStringList before = detailColumns();
    ASSERT_FALSE(before.contains("taxamt"));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(detailColumns(), GetParam().upgraded ? shipped : before);
    EXPECT_EQ(db::Connection(folder.gridFile())
                  .scalar("select count(*) from xt_gridcfg where d_decimalplaces is null")
                  .toInt(),
              0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Releases, EarlierStatisticsColumnsTest,
    ::testing::Values(EarlierGridCase{"first_release", "75_statistics.1.sql", nullptr, true},
                      EarlierGridCase{"second_release", "75_statistics.2.sql", nullptr, true},
                      EarlierGridCase{
                          "changed_by_hand", "75_statistics.2.sql",
                          "update xt_gridcfg set m_colcaption='货号' where s_truecolname='tablecode' "
                          "and gridname='单据统计明细'",
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DataModuleRemovesLeftoverUpgraderAndEmptiesStagingFolderOnly) {
    QTemporaryDir outside;
    QFile(outside.filePath("keep.txt")).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkpath("T_Zip/sub");
    QFile(folder.file("T_Zip/a.bak")).open(QIODevice::WriteOnly);
    QFile(folder.file("T_Zip/sub/b.bak")).open(QIODevice::WriteOnly);
    QFile::link(outside.path(), folder.file("T_Zip/link"));
    QFile(folder.file("KvxUpgrader.exe")).open(QIODevice::WriteOnly);

    ASSERT_NE(start(), nullptr);
    EXPECT_FALSE(QFile::exists(folder.file("KvxUpgrader.exe")));
    EXPECT_TRUE(QDir(folder.file("T_Zip")).exists());
    EXPECT_TRUE(QDir(folder.file("T_Zip")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_TRUE(QFile::exists(outside.filePath("keep.txt")));
    EXPECT_EQ(UpgraderPath, folder.file("KvxUpgrader.exe"));
}

TEST_F(StartupTest, MissingStagingFolderIsNoError) {
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(messages.requests().isEmpty());
}

// What writes that were killed leave: a template's save killed while it wrote (its temporary file beside the
// template, where the file system gives it a name), and, as a kill leaves them, the temporary files of
// template and config.ini saves and the data file a restore staged beside the live one. The next start
// removes them and keeps the shop's own files.
TEST_F(StartupTest, TheStartRemovesWhatInterruptedWritesLeftAndNothingElse) {
    // The shop's own copies, whatever their names look like, and the temporary files of the program's writes,
    // which carry its mark.
    const QStringList kept = {
        "Print/ss_sale1.fr3",        "Print/ss_sale1.fr3.old",     "Print/ss_sale1.fr3.backup1",
        "Print/ss_sale1.fr3.backup", "Print/ss_sale1.fr3.Backup",  "Print/ss_sale1.fr3.202401",
        "Print/ss_sale1.fr3.A1b2C3", "Print/.ss_sale1.fr3.x9Y8z7", "Print/sub/ss_account1.fr3.Qw3rTy",
        "Print/readme.txt",          "Print/logo.png.A1b2C3",      "config.ini",
        "config.ini.201912",         "config.ini.OLD123",          "config.ini.Zx81aB",
        "自动备份数据/x.zip"};
    const QStringList left = {
        "Print/.ss_sale1.fr3.kvx-partial-A1b2C3", "Print/sub/.ss_account1.fr3.kvx-partial-Qw3rTy",
        ".config.ini.kvx-partial-Zx81aB", "TP_datacfg9.1.mdb.restoring", "TP_datacfg9.1.mdb.restoring-wal"};
    const QStringList laidOut = QDir(folder.file("Print")).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : kept + left) {
        QDir().mkpath(QFileInfo(folder.file(name)).absolutePath());
        if (!QFile::exists(folder.file(name)))
            ASSERT_TRUE(QFile(folder.file(name)).open(QIODevice::WriteOnly)) << name.toStdString();
    }
    ASSERT_TRUE(os::IniFile(folder.file("config.ini")).writeString("Other", "MoreSoft", "0"));
    ASSERT_TRUE(QFile::copy(folder.dataFile(), folder.file("TP_datacfg9.1.mdb.restoring.copy")));
    kvxtest::runInChild(
        [&] {
            os::writeWholeFile(folder.file("Print/ss_sale1.fr3"), [](QFileDevice& out) {
                out.write(QByteArray(1 << 16, 'x'));
                out.flush();
                ::pause();
                return QString();
            });
            return true;
        },
        300000);

    ASSERT_NE(start(), nullptr);
    for (const QString& name : kept + QStringList{"TP_datacfg9.1.mdb.restoring.copy"})
        EXPECT_TRUE(QFile::exists(folder.file(name))) << name.toStdString();
    for (const QString& name : left)
        EXPECT_FALSE(QFile::exists(folder.file(name))) << name.toStdString();
    QStringList print = QDir(folder.file("Print")).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = laidOut;
    for (const QString& name : kept)
        if (name.startsWith("Print/") && !name.mid(6).contains(u'/') && !expected.contains(name.mid(6)))
            expected << name.mid(6);
    print.sort();
    expected.sort();
    EXPECT_EQ(print, expected);
}

} // namespace
