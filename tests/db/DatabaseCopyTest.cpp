#include "platform/db/DatabaseCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QFile>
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

} // namespace
