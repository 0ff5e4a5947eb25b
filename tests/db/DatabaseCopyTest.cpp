#include "platform/db/DatabaseCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/KilledChild.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class DatabaseCopyTest : public ::testing::Test {
protected:
    QString makeDatabase(const QString& name, int rows) {
        const QString path = dir.filePath(name);
        sqlite3* handle = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &handle);
        sqlite3_exec(handle, "pragma journal_mode=wal; create table t(a integer primary key, b text)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        db::Connection c(path);
        for (int i = 1; i <= rows; ++i)
            c.execute("insert into t values(?,?)", {i, QStringLiteral("行%1").arg(i)});
        return path;
    }
    static int rows(const QString& path) {
        return db::Connection(path, db::Connection::Mode::ReadOnly).scalar("select count(*) from t").toInt();
    }
    QTemporaryDir dir;
};

TEST_F(DatabaseCopyTest, ACopyHoldsEveryCommittedRowAndOpensReadOnlyWithoutSideFiles) {
    const QString live = makeDatabase("live.db", 50);
    db::Connection open(live); // keeps the live file in WAL mode with a log
    open.execute("insert into t values(51,'x')");
    const QString copy = dir.filePath("副本 #1.bak");
    db::copyDatabase(live, copy);
    EXPECT_EQ(rows(copy), 51);
    EXPECT_EQ(db::checkDatabaseIntegrity(copy), QString());
    EXPECT_FALSE(QFile::exists(copy + "-wal"));
    EXPECT_FALSE(QFile::exists(copy + "-shm"));
}

TEST_F(DatabaseCopyTest, AMissingOrForeignSourceLeavesNoTarget) {
    const QString target = dir.filePath("t.bak");
    QFile text(dir.filePath("text.db"));
    text.open(QIODevice::WriteOnly);
    text.write("plain text, no database");
    text.close();
    EXPECT_THROW(db::copyDatabase(dir.filePath("none.db"), target), db::DbError);
    EXPECT_THROW(db::copyDatabase(text.fileName(), target), db::DbError);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(db::checkDatabaseIntegrity(text.fileName()).isEmpty());
}

TEST_F(DatabaseCopyTest, AReplacementTakesTheLiveNameAndTheOldFileIsKept) {
    const QString live = makeDatabase("live.db", 3);
    const QString replacement = makeDatabase("new.db", 7);
    db::replaceDatabaseFile(live, replacement, dir.filePath("old.bak"));
    EXPECT_EQ(rows(live), 7);
    EXPECT_EQ(rows(dir.filePath("old.bak")), 3);
    EXPECT_FALSE(QFile::exists(replacement));
}

TEST_F(DatabaseCopyTest, AReplacementThatDoesNotOpenLeavesTheLiveFileAsItWas) {
    const QString live = makeDatabase("live.db", 3);
    const QString replacement = dir.filePath("new.db");
    QFile f(replacement);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f'));
    f.close();
    EXPECT_THROW(db::replaceDatabaseFile(live, replacement, dir.filePath("old.bak")), db::DbError);
    EXPECT_EQ(rows(live), 3);
    EXPECT_FALSE(QFile::exists(dir.filePath("old.bak")));
}

TEST_F(DatabaseCopyTest, AFileStillOpenElsewhereIsNotReplaced) {
    const QString live = makeDatabase("live.db", 3);
    const QString replacement = makeDatabase("new.db", 7);
    db::Connection holder(live);
    holder.scalar("select count(*) from t");
    EXPECT_THROW(db::replaceDatabaseFile(live, replacement, dir.filePath("old.bak")), db::DbError);
    EXPECT_EQ(rows(live), 3);
    EXPECT_TRUE(QFile::exists(replacement));
}

// The replacement runs in a child process that is killed at a random moment; every time, the live name holds
// a sound database with the old rows or the new ones, all of them, and once the new file is in place the old
// one is kept whole.
TEST_F(DatabaseCopyTest, AReplacementKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    // In memory where the system has a memory file system: a kill leaves its files as on a disk, and the
    // many runs need not wait for the disk.
    QTemporaryDir memory(QFileInfo("/dev/shm").isDir() ? QStringLiteral("/dev/shm/kvx-XXXXXX") : QString());
    const QString oldFile = memory.filePath("old.pristine"), newFile = memory.filePath("new.pristine");
    ASSERT_TRUE(QFile::copy(makeDatabase("old.db", 3), oldFile));
    ASSERT_TRUE(QFile::copy(makeDatabase("new.db", 7), newFile));
    const QString live = memory.filePath("live.db"), replacement = memory.filePath("new.db"),
                  kept = memory.filePath("old.bak");
    const auto reset = [&] {
        for (const QString& f : {live, live + "-wal", live + "-shm", live + ".restoring", replacement, kept})
            QFile::remove(f);
        QFile::copy(oldFile, live);
        QFile::copy(newFile, replacement);
    };
    const auto contents = [](const QString& path) -> QString {
        if (!QFile::exists(path))
            return "missing";
        try {
            db::Connection c(path);
            if (c.scalar("pragma quick_check").toString() != "ok")
                return "damaged";
            return c.scalar("select count(*)||' '||group_concat(b) from t").toString();
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    reset();
    const QString oldRows = contents(live), newRows = contents(replacement);
    QSet<QString> seen;
    kvxtest::killAtRandomMoments(
        reset,
        [&] {
            db::replaceDatabaseFile(live, replacement, kept);
            return true;
        },
        [&](int kill, bool ended) {
            const QString left = contents(live);
            if (kill < 0) {
                ASSERT_TRUE(ended);
                ASSERT_EQ(left, newRows);
                return;
            }
            ASSERT_TRUE(left == oldRows || left == newRows) << "kill " << kill << ": " << left.toStdString();
            if (left == newRows)
                ASSERT_EQ(contents(kept), oldRows) << "kill " << kill;
            seen << left;
        },
        200);
    EXPECT_EQ(seen.size(), 2) << "the kills fell before or after every step";
}

} // namespace
