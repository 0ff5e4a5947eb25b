/*
 * Copies and replaces SQLite files and then opens what is left to see whether it is whole. A
 * replacement takes the live name, while the file it displaces is kept under a third name; a
 * refused one must leave the live file's rows as they were. The early tests each try one
 * condition, such as an unsound source or an open file. The later ones kill the replacement or run
 * it beside a writing process, and tell old rows from new by their number and text.
 */
#include "platform/db/DatabaseCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/KilledChild.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Makes its files in a temporary folder that goes with the test. The helpers close their
// connections before they return, as a connection left open would itself make a replacement
// refuse.
class DatabaseCopyTest : public ::testing::Test {
protected:
    QString makeDatabase(const QString& name, int rows) {
        const QString path = dir.filePath(name);
        sqlite3* handle = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &handle);
        // WAL mode is stored in the file, so later connections use it without asking.
        sqlite3_exec(handle, "pragma journal_mode=wal; create table t(a integer primary key, b text)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        db::Connection c(path);
        for (int i = 1; i <= rows; ++i)
            c.execute("insert into t values(?,?)", {i, QStringLiteral("行%1").arg(i)});
        // When the connection closes here, as the last one, SQLite moves the log into the main
        // file. The tests that copy the result with QFile::copy need this, as they take the one
        // file and no log.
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
    // The space, the # and the Chinese letters test the handling of the path; in an SQLite URI,
    // for example, an unescaped # would cut off the rest of the name.
    const QString copy = dir.filePath("副本 #1.bak");
    db::copyDatabase(live, copy);
    // 50 rows from the helper and one inserted while the file stayed open. That last row may still
    // be only in the log, so copying the main file alone could miss it.
    EXPECT_EQ(rows(copy), 51);
    // An empty text means sound; otherwise the text is not empty.
    EXPECT_EQ(db::checkDatabaseIntegrity(copy), QString());
    // Looked for after the copy has been opened twice, since opening is what would create such
    // files beside a copy in WAL mode.
    EXPECT_FALSE(QFile::exists(copy + "-wal"));
    EXPECT_FALSE(QFile::exists(copy + "-shm"));
}

TEST_F(DatabaseCopyTest, AMissingOrForeignSourceLeavesNoTarget) {
    const QString target = dir.filePath("t.bak");
    QFile text(dir.filePath("text.db"));
    text.open(QIODevice::WriteOnly);
    text.write("plain text, no database");
    text.close();
    // SQLite by default creates a file that is missing when it is opened, so a missing source must
    // be refused, not copied as an empty database.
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
    // The replacement is moved to the live name, not copied, so its own name is free afterwards.
    EXPECT_FALSE(QFile::exists(replacement));
}

TEST_F(DatabaseCopyTest, AReplacementThatDoesNotOpenLeavesTheLiveFileAsItWas) {
    const QString live = makeDatabase("live.db", 3);
    const QString replacement = dir.filePath("new.db");
    QFile f(replacement);
    f.open(QIODevice::WriteOnly);
    // Starts with the 16 bytes of a real SQLite header, the closing zero included, so looking at
    // those alone would accept it. The explicit length keeps that zero.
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
    // SQLite reads a file only when it is needed; the query makes sure the holder really uses it.
    holder.scalar("select count(*) from t");
    EXPECT_THROW(db::replaceDatabaseFile(live, replacement, dir.filePath("old.bak")), db::DbError);
    EXPECT_EQ(rows(live), 3);
    // A refusal leaves the new file where it was, so the replacement can be tried again.
    EXPECT_TRUE(QFile::exists(replacement));
}

// The replacement runs in a child process that is killed at a random moment; every time, the live name holds
// a sound database with the old rows or the new ones, all of them, and once the new file is in place the old
// one is kept whole.
TEST_F(DatabaseCopyTest, AReplacementKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    // In memory where the system has a memory file system: a kill leaves its files as on a disk, and the
    // many runs need not wait for the disk.
    QTemporaryDir memory(QFileInfo("/dev/shm").isDir() ? QStringLiteral("/dev/shm/kvx-XXXXXX") : QString());
    // Untouched originals that each run is set up from, so that the databases are built only once.
    const QString oldFile = memory.filePath("old.pristine"), newFile = memory.filePath("new.pristine");
    ASSERT_TRUE(QFile::copy(makeDatabase("old.db", 3), oldFile));
    ASSERT_TRUE(QFile::copy(makeDatabase("new.db", 7), newFile));
    const QString live = memory.filePath("live.db"), replacement = memory.filePath("new.db"),
                  kept = memory.filePath("old.bak");
    // Puts the starting state back before a run. The side files must go too: a log left beside a
    // fresh live file could be taken for its own.
    const auto reset = [&] {
        for (const QString& f : {live, live + "-wal", live + "-shm", live + ".restoring", replacement, kept})
            QFile::remove(f);
        QFile::copy(oldFile, live);
        QFile::copy(newFile, replacement);
    };
    // Turns every state into a text, failures included, so that one comparison covers them all.
    // The old file gives its count and its texts, "3 行1,行2,行3"; a missing, damaged or unreadable
    // one gives something that equals neither the old nor the new text.
    const auto contents = [](const QString& path) -> QString {
        if (!QFile::exists(path))
            return "missing";
        try {
            // Not opened read-only, so SQLite can take up a log that a killed process left behind.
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
            // A negative number marks a run that was not killed: it must reach its end and show
            // the new rows.
            if (kill < 0) {
                ASSERT_TRUE(ended);
                ASSERT_EQ(left, newRows);
                return;
            }
            ASSERT_TRUE(left == oldRows || left == newRows) << "kill " << kill << ": " << left.toStdString();
            // The old file is looked for only once the new rows are live; before that, the old
            // rows are still under the live name.
            if (left == newRows)
                ASSERT_EQ(contents(kept), oldRows) << "kill " << kill;
            seen << left;
        },
        200);
    EXPECT_EQ(seen.size(), 2) << "the kills fell before or after every step";
}

// A second process opens the live file, writes and closes it again and again while the replacement runs: the
// replacement either refuses or, once done, leaves the new file whole under the live name, with every row it
// brought, and the second process writes into it afterwards as into any file.
TEST_F(DatabaseCopyTest, ASecondProcessWritingWhileTheReplacementRunsNeverMeetsTheNewFileHalfWay) {
    QTemporaryDir memory(QFileInfo("/dev/shm").isDir() ? QStringLiteral("/dev/shm/kvx-XXXXXX") : QString());
    const QString oldFile = memory.filePath("old.pristine"), newFile = memory.filePath("new.pristine");
    ASSERT_TRUE(QFile::copy(makeDatabase("old.db", 3), oldFile));
    ASSERT_TRUE(QFile::copy(makeDatabase("new.db", 7), newFile));
    {
        // Gives the new rows a first letter of their own, so that they can be told from the old
        // ones and from those the second process adds. The block closes the file before it is
        // copied.
        db::Connection c(newFile);
        c.execute("update t set b='新'||a");
    }
    const QString live = memory.filePath("live.db"), replacement = memory.filePath("new.db"),
                  kept = memory.filePath("old.bak");
    int replaced = 0;
    for (int round = 0; round < 30; ++round) {
        for (const QString& f : {live, live + "-wal", live + "-shm", live + "-journal", replacement, kept})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(oldFile, live));
        ASSERT_TRUE(QFile::copy(newFile, replacement));
        const pid_t writer = fork();
        if (writer == 0) {
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 60) {
                try {
                    db::Connection c(live);
                    // Fails whenever the replacement is in the way. That is expected, so the
                    // errors are dropped and the next pass tries again.
                    c.execute("insert into t(b) values('旁')");
                } catch (...) {
                }
                // Pauses of 0, 300 or 600 microseconds, by round, vary how often the file is found
                // closed.
                usleep(useconds_t(round % 3) * 300);
            }
            // Leaves without running destructors: the child has copies of the parent's temporary
            // folder objects, and destroying them would delete the files the parent still uses.
            _exit(0);
        }
        // Starts between 1 and 13 ms into the writer's 60 ms. Round 9, for example, has the
        // remainder 2 and waits 5 ms.
        usleep(useconds_t(1000 + (round % 7) * 2000));
        bool done = false;
        int status = 0;
        bool writing = true;
        // Tries again after each refusal until the replacement is done or the writer has ended. A
        // round may end without a replacement; the live file must be sound then too.
        while (!done && writing) {
            try {
                db::replaceDatabaseFile(live, replacement, kept);
                done = true;
            } catch (const db::DbError&) {
                usleep(200);
            }
            // With WNOHANG, 0 means the child is still running. Any other answer means it need not
            // be waited for again below.
            writing = waitpid(writer, &status, WNOHANG) == 0;
        }
        if (writing)
            waitpid(writer, &status, 0);
        db::Connection c(live);
        ASSERT_EQ(c.scalar("pragma integrity_check").toString(), "ok") << round;
        if (done) {
            ++replaced;
            // All seven new rows and none of the old. Rows of the second process may be there as
            // well, so the total is not checked.
            EXPECT_EQ(c.scalar("select count(*) from t where b like '新%'").toInt(), 7) << round;
            EXPECT_EQ(c.scalar("select count(*) from t where b like '行%'").toInt(), 0) << round;
        }
        c.execute("insert into t(b) values('后')");
        EXPECT_EQ(c.scalar("select count(*) from t where b='后'").toInt(), 1) << round;
    }
    // At least one round must have replaced the file, or the checks on the new rows would never
    // have run.
    EXPECT_GT(replaced, 0);
}

// An index whose pages belong to another index of the table passes SQLite's quick check; the whole check
// finds it, and such a file is neither taken for sound nor put in place.
TEST_F(DatabaseCopyTest, AFileWithASwappedIndexIsNotSound) {
    const QString path = makeDatabase("swapped.db", 40);
    {
        db::Connection c(path);
        // Column c runs against b, row 1 having 行1 and 99x, so the two indexes hold different
        // entries and a swap really makes them wrong.
        c.exec("alter table t add column c text; update t set c=(100-a)||'x'; create index tb on t(b); "
               "create index tc on t(c)");
    }
    int tb = 0, tc = 0;
    {
        db::Connection c(path, db::Connection::Mode::ReadOnly);
        tb = c.scalar("select rootpage from sqlite_schema where name='tb'").toInt();
        tc = c.scalar("select rootpage from sqlite_schema where name='tc'").toInt();
    }
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        // Each index gets the other's root page: tb takes the number read for tc, and tc the one
        // for tb. SQLite lets the schema table be updated only while writable_schema is on.
        const QByteArray swap =
            QStringLiteral("pragma writable_schema=ON;"
                           "update sqlite_schema set rootpage=case name when 'tb' then %1 "
                           "else %2 end where name in ('tb','tc');"
                           "pragma writable_schema=OFF")
                .arg(tc)
                .arg(tb)
                .toUtf8();
        ASSERT_EQ(sqlite3_exec(handle, swap.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }
    // Secures the premise: the quick check must pass this file, or the test would not show that
    // the whole check is needed.
    ASSERT_EQ(db::Connection(path, db::Connection::Mode::ReadOnly).scalar("pragma quick_check").toString(),
              "ok");
    EXPECT_NE(db::checkDatabaseIntegrity(path), QString());
    const QString live = makeDatabase("live.db", 3);
    EXPECT_THROW(db::replaceDatabaseFile(live, path, dir.filePath("old.bak")), db::DbError);
    EXPECT_EQ(rows(live), 3);
}

} // namespace
