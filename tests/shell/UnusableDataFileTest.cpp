#include "core/AppGlobals.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "support/FileHash.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/SessionChild.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char* const DataFiles[] = {"TP_datacfg9.1.mdb", "TP_gridcfg9.1.mdb", "TP_updatecfg9.1.mdb"};

// What a start on a program folder said and what it left: a sound data file that cannot be used where it lies
// must be neither called damaged nor changed.
class UnusableDataFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete main;
        ShutdownProgram();
    }

    // Starts on the folder and expects the start to end with the one message: the data file's title,
    // "无法使用！", the reason and the file's path; the data file keeps its bytes and gets no -wal beside it.
    void expectRefusedStart(const QString& root, const QString& reason) {
        const QString data = root + QStringLiteral("/TP_datacfg9.1.mdb");
        const QByteArray before = kvxtest::FileHash(data);
        ASSERT_FALSE(before.isEmpty());
        main = StartProgram(root);
        EXPECT_EQ(main, nullptr);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据文件无法使用！") + reason +
                                                QStringLiteral("。\r\n") + QDir::toNativeSeparators(data)});
        EXPECT_FALSE(messages.texts().join(u'|').contains(QStringLiteral("已损坏")));
        EXPECT_EQ(kvxtest::FileHash(data), before);
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("-wal")));
        EXPECT_EQ(Clt_DM1, nullptr);
    }

    // The program's three data files copied from the test's folder into another.
    void copyDataFiles(const QString& from, const QString& to) {
        for (const char* name : DataFiles)
            ASSERT_TRUE(QFile::copy(from + u'/' + QLatin1String(name), to + u'/' + QLatin1String(name)))
                << name;
    }

    kvxtest::PrivateRuntimeFolder runtime;
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages;
    TFrm_Main* main = nullptr;
};

// SQLite takes paths up to its limit (the -wal's name included): a folder deeper than that is named as such.
TEST_F(UnusableDataFileTest, APathLongerThanSqliteTakesIsNamed) {
    ASSERT_TRUE(runtime.isReady());
    QString root = folder.path();
    while (QFile::encodeName(root + QStringLiteral("/TP_datacfg9.1.mdb")).size() < 520)
        root += QStringLiteral("/送货单资料送货单资料送货单资料");
    ASSERT_TRUE(QDir().mkpath(root));
    copyDataFiles(folder.path(), root);
    expectRefusedStart(root,
                       QStringLiteral("文件路径过长（不能超过504个字节），请把程序放到路径较短的文件夹中"));
}

// Run by a user who may read the program folder but not write in it (the -wal and -shm cannot be made).
TEST_F(UnusableDataFileTest, AFolderTheUserCannotWriteIsNamed) {
    ASSERT_TRUE(runtime.isReady());
    const QString variable = QStringLiteral("KVX_UNWRITABLE_FOLDER");
    if (!qEnvironmentVariableIsSet("KVX_UNWRITABLE_FOLDER")) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the start is run as another user (setpriv), which needs root";
        ASSERT_TRUE(QFile::setPermissions(
            folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QByteArray before = kvxtest::FileHash(folder.dataFile());
        ASSERT_TRUE(
            kvxtest::RanInWrappedChild({QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                        QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")},
                                       variable, folder.path()));
        EXPECT_EQ(kvxtest::FileHash(folder.dataFile()), before);
        return;
    }
    expectRefusedStart(qEnvironmentVariable("KVX_UNWRITABLE_FOLDER"),
                       QStringLiteral("文件所在的文件夹无法写入，请检查文件夹的权限"));
}

// The program folder on a disk that is full (a small memory disk of its own, filled up): the -shm cannot
// grow.
TEST_F(UnusableDataFileTest, AFullDiskIsNamed) {
    ASSERT_TRUE(runtime.isReady());
    if (!qEnvironmentVariableIsSet("KVX_FULL_DISK")) {
        const QString disk = folder.file(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(disk));
        if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) !=
            0)
            GTEST_SKIP() << "no disk of its own can be mounted here (no private mount namespace)";
        // A mount namespace of its own, where the test's user may mount the disk on the folder.
        ASSERT_TRUE(kvxtest::RanInWrappedChild(
            {QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=16m tmpfs \"$KVX_FULL_DISK\" && exec \"$@\""),
             QStringLiteral("sh")},
            QStringLiteral("KVX_FULL_DISK"), disk));
        return;
    }
    const QString disk = qEnvironmentVariable("KVX_FULL_DISK");
    copyDataFiles(QFileInfo(disk).absolutePath(), disk);
    QFile filler(disk + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    expectRefusedStart(disk, QStringLiteral("磁盘空间已满，请清理磁盘后再试"));
}

// Another program holds the data file for itself (SQLite's exclusive locking): the start waits its time and
// says who is in the way.
TEST_F(UnusableDataFileTest, AFileHeldByAnotherProgramIsNamed) {
    ASSERT_TRUE(runtime.isReady());
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                 "c.execute('pragma locking_mode=exclusive')\nc.execute('begin exclusive')\n"
                                 "c.execute('select count(*) from xt_accountset').fetchone()\n"
                                 "print('held',flush=True)\nsys.stdin.readline()\nc.close()"),
                  folder.dataFile()});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    expectRefusedStart(folder.path(), QStringLiteral("文件正被其他程序占用，请关闭该程序后再试"));
    holder.write("\n");
    EXPECT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
}

} // namespace
