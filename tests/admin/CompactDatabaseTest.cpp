#include "admin/CompactDatabase.h"
#include "core/AppGlobals.h"
#include "platform/db/Connection.h"
#include "shell/Clt_DM2.h"
#include "shell/KVX91Clt.h"
#include "support/TempAppFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CompactTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobals();
        CreateDataModule();
    }
    void TearDown() override {
        delete Clt_DM1;
        Clt_DM1 = nullptr;
    }

    // Fills aa_goods with rows of long names and deletes all but every tenth.
    void fillAndThin() {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        c->exec("begin");
        for (int i = 1; i <= 3000; ++i)
            c->execute("insert into aa_goods (goodsid, name) values (?, ?)",
                       {i, QString(400, QChar('x' + i % 3))});
        c->exec("commit");
        c->execute("delete from aa_goods where goodsid % 10 <> 0");
        c->exec("pragma wal_checkpoint(truncate)");
    }
    qint64 goods() {
        auto c = Clt_DM1->FDMG_ConPool.open(DataPoolName);
        return c->scalar("select count(*) from aa_goods").toLongLong();
    }
    QByteArray hash(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    kvxtest::TempAppFolder folder;
};

TEST_F(CompactTest, FileShrinksAndKeepsEveryRow) {
    fillAndThin();
    const qint64 before = QFileInfo(folder.dataFile()).size();
    EXPECT_EQ(CompactDatabase(), QStringLiteral("压缩成功！"));
    EXPECT_LT(QFileInfo(folder.dataFile()).size(), before / 2);
    EXPECT_EQ(goods(), 300);
}

TEST_F(CompactTest, CompactingTwiceSucceedsBothTimesAndThePoolWorksAfterwards) {
    fillAndThin();
    EXPECT_EQ(CompactDatabase(), QStringLiteral("压缩成功！"));
    EXPECT_EQ(CompactDatabase(), QStringLiteral("压缩成功！"));
    EXPECT_TRUE(Clt_DM1->FDMG_ConPool.isActive());
    EXPECT_EQ(goods(), 300);
}

TEST_F(CompactTest, FailureLeavesTheFileAsItWasAndThePoolRebuilt) {
    EXPECT_EQ(goods(), 0); // the file has been in use (and so in WAL mode) before
    Clt_DM1->FDMG_ConPool.setActive(false);
    {
        QFile f(folder.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096);
        f.write(QByteArray(8192, '\x5a')); // damaged pages behind a valid header
    }
    const QByteArray before = hash(folder.dataFile());
    EXPECT_EQ(CompactDatabase(), QStringLiteral("压缩失败！"));
    EXPECT_EQ(hash(folder.dataFile()), before);
    EXPECT_TRUE(Clt_DM1->FDMG_ConPool.isActive());
    EXPECT_TRUE(Clt_DM1->FDMG_ConPool.hasDefinition(DataPoolName));
}

} // namespace
