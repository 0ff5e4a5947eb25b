#include "DbFixture.h"

#include "support/FileLockTable.h"

#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether another process sees a lock of this one on the file: a forked child asks with F_GETLK for a write
// lock over the whole file (a process never sees its own locks that way). A lock on an open file description
// is reported without a process (-1).
bool lockedForOthers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(name.constData(), O_RDWR);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK &&
                            (probe.l_pid == parent || probe.l_pid == -1);
        _exit(locked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another program on the data file, as a viewer, a backup tool or a second copy of the program would be: it
// opens the file with SQLite, runs the statement, and closes it when told to.
class OtherProgram {
public:
    OtherProgram(const QString& path, const QString& sql) {
        m_python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nc.execute(sys.argv[2])\n"
                            "c.commit()\nprint('open',flush=True)\nsys.stdin.readline()\nc.close()"),
             path, sql});
        EXPECT_TRUE(m_python.waitForReadyRead(10000)) << m_python.readAllStandardError().toStdString();
    }
    ~OtherProgram() { close(); }
    void close() {
        if (m_python.state() == QProcess::NotRunning)
            return;
        m_python.write("\n");
        EXPECT_TRUE(m_python.waitForFinished(10000));
        EXPECT_EQ(m_python.exitCode(), 0) << m_python.readAllStandardError().toStdString();
    }

private:
    QProcess m_python;
};

void otherProgram(const QString& path, const QString& sql) {
    OtherProgram(path, sql).close();
}

class FileLocks : public DbFixture {
protected:
    void saveNote(const QString& code) {
        connection->execute("insert into ss_sale(billcode,kh_name) values(?,?)",
                            {code, QStringLiteral("客户")});
    }
};

} // namespace

TEST_F(FileLocks, TheDataFileStaysLockedWhileThePoolHoldsConnections) {
    const QString file = folder.dataFile();
    connection->scalar("select count(*) from ss_sale");
    EXPECT_TRUE(lockedForOthers(file));
    db::PooledConnection second = ConnectionPool->open(DataPoolName);
    second->scalar("select count(*) from aa_goods");
    db::PooledConnection third = ConnectionPool->open(DataPoolName);
    third->scalar("select count(*) from aa_company");
    EXPECT_TRUE(lockedForOthers(file));
    third.reset();
    second.reset();
    EXPECT_TRUE(lockedForOthers(file));
}

TEST_F(FileLocks, NotesSavedWhileOtherProgramsOpenTheFileAreInItWhenTheProgramEnds) {
    const QString file = folder.dataFile();
    saveNote("XS-A");
    db::PooledConnection second = ConnectionPool->open(DataPoolName);
    second->scalar("select count(*) from ss_sale");
    otherProgram(file, "select count(*) from ss_sale");
    saveNote("XS-B");
    otherProgram(file, "insert into aa_unit(name) values('箱')");
    {
        // A second copy of the program that is still open when this one ends.
        OtherProgram still(file, "select count(*) from aa_goods");
        saveNote("XS-C");
        second.reset();
        connection.reset();
        ConnectionPool->removeAll();
    }

    db::Connection after(file, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(after.scalar("pragma quick_check").toString().toStdString(), "ok");
    EXPECT_EQ(after.scalar("select group_concat(billcode,',') from (select billcode from ss_sale order by 1)")
                  .toString()
                  .toStdString(),
              "XS-A,XS-B,XS-C");
    EXPECT_EQ(after.scalar("select count(*) from aa_unit where name='箱'").toInt(), 1);
}

// Any part of the process may open and close the data files for its own ends (a file dialog reading the -wal
// and -shm to tell their types, a copy, a listing): SQLite's locks stay, so another program that opens the
// file still sees it in use and leaves its -shm alone.
TEST_F(FileLocks, DescriptorsOpenedAndClosedElsewhereInTheProcessLeaveSqlitesLocks) {
    const QString file = folder.dataFile();
    saveNote("XS-A");
    db::PooledConnection second = ConnectionPool->open(DataPoolName);
    second->scalar("select count(*) from ss_sale");
    for (const QString& path : {file, file + "-wal", file + "-shm"}) {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::ReadOnly)) << path.toStdString();
        other.read(16);
        other.close();
    }
    EXPECT_TRUE(lockedForOthers(file));
    EXPECT_TRUE(lockedForOthers(file + "-shm"));
    // The -shm's mark of a running connection: a read lock on byte 128.
    EXPECT_TRUE(kvxtest::HasLock(kvxtest::LocksOnFile(file + "-shm"), "READ", 128, 128))
        << kvxtest::LocksOnFile(file + "-shm").join(u'|').toStdString();

    // Another program reads and writes meanwhile; the program's connections go on and see its rows.
    otherProgram(file, "insert into aa_unit(name) values('箱')");
    saveNote("XS-B");
    EXPECT_EQ(second->scalar("select count(*) from aa_unit where name='箱'").toInt(), 1);
    EXPECT_EQ(connection->scalar("select count(*) from ss_sale").toInt(), 2);
    EXPECT_EQ(connection->scalar("pragma quick_check").toString(), "ok");
}

// Once the last connection of a file is closed its locks go, as before: nothing is held for ever.
TEST_F(FileLocks, TheLocksGoWithTheLastConnection) {
    const QString file = folder.dataFile();
    saveNote("XS-A");
    connection.reset();
    ConnectionPool->removeAll();
    EXPECT_EQ(kvxtest::LocksOnFile(file), QStringList{});
    EXPECT_FALSE(lockedForOthers(file));
    otherProgram(file, "pragma journal_mode=delete");
    db::Connection again(file);
    EXPECT_EQ(again.scalar("select count(*) from ss_sale").toInt(), 1);
}
