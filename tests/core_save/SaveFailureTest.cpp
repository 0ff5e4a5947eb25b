/*
 * Makes a save fail in three ways, through a full disk, a write lock held by another process and a
 * CHECK constraint in the data file. In each case the reply must name the cause, exactly one
 * B_10000 entry must reach the error log, and a dump of the tables taken before the save must
 * equal one taken after it. Python child processes play the other program, so the file is touched
 * from outside the test's own process.
 */
#include "SaveFixture.h"
#include "core/SaveEngine.h"
#include "support/FullDiskVfs.h"

#include <QProcess>

using namespace kvxtest;

namespace {

// Another program that holds the write lock of the data file until it is told to let go.
class LockHolder {
public:
    // Returns after the child has printed "held", which it does once "begin immediate" has
    // succeeded, so the lock is in place before a test saves. EXPECT is used because ASSERT cannot
    // return from a constructor.
    explicit LockHolder(const QString& path) {
        // With isolation_level=None the Python module opens no transactions of its own, so the
        // explicit begin and rollback alone decide how long the lock lasts.
        m_python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                            "c.execute('begin immediate')\nprint('held',flush=True)\n"
                            "sys.stdin.readline()\nc.execute('rollback')\nc.close()"),
             path});
        EXPECT_TRUE(m_python.waitForReadyRead(10000)) << m_python.readAllStandardError().toStdString();
    }
    // The newline ends the child's readline, after which it rolls back and exits.
    ~LockHolder() {
        m_python.write("\n");
        m_python.waitForFinished(10000);
    }

private:
    QProcess m_python;
};

class SaveFailureTest : public SaveFixture {
protected:
    FullDiskVfs disk;

    SaveReply saveNote() { return ExecuteSaveRequest(NewNoteRequest(NoteHeader("客户甲"), {NoteRow("a")})); }
};

TEST_F(SaveFailureTest, AFullDiskIsNamedInTheReplyAndTheLogAndNothingIsStored) {
    const QStringList before = dump();
    disk.setFull(true);
    const SaveReply r = saveNote();
    disk.setFull(false);
    EXPECT_EQ(r.msg, "保存失败！磁盘空间已满，数据无法写入。");
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before);
    const QStringList log = errorLog("B_10000");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("磁盘空间已满")) << log.first().toStdString();

    // With room again the same save goes through.
    EXPECT_EQ(saveNote().msg, "");
}

TEST_F(SaveFailureTest, AWriteLockHeldByAnotherProgramPastTheWaitIsNamed) {
    const QStringList before = dump();
    SaveReply r;
    {
        // The inner block ends the holder's life right after the save, so the last save of the
        // test finds the lock released.
        LockHolder other(folder.dataFile());
        r = saveNote();
    }
    EXPECT_EQ(r.msg, "保存失败！数据文件正被其他程序占用，请稍后再试。");
    EXPECT_EQ(dump(), before);
    const QStringList log = errorLog("B_10000");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("数据文件正被其他程序占用"));
    EXPECT_EQ(saveNote().msg, "");
}

// Another program rewrites the definition of the notes' table with a check that no new note passes: the save
// says that the file's constraint refused it.
TEST_F(SaveFailureTest, ASaveRefusedByAConstraintOfTheFileSaysSo) {
    // Raising schema_version makes connections that are already open read the table definition
    // again instead of using their cached one. The added check, saleid < 0, refuses the positive
    // key of a new note.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                        "v=c.execute('pragma schema_version').fetchone()[0]\n"
                        "c.execute('pragma writable_schema=on')\n"
                        "c.execute(\"update sqlite_master set sql=replace(sql,'saleid INTEGER PRIMARY KEY,',"
                        "'saleid INTEGER PRIMARY KEY CHECK (saleid < 0),') where name='ss_sale'\")\n"
                        "c.execute('pragma schema_version=%d' % (v+1))\nc.commit()\nc.close()"),
         folder.dataFile()});
    ASSERT_TRUE(python.waitForFinished(10000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList before = dump();
    const SaveReply r = saveNote();
    EXPECT_EQ(r.msg, "保存失败！数据不符合数据文件中数据表的约束条件。");
    EXPECT_EQ(r.pkid, 0);
    EXPECT_EQ(dump(), before);
    const QStringList log = errorLog("B_10000");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains("CHECK constraint failed")) << log.first().toStdString();
}

} // namespace
