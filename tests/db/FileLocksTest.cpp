#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "support/FileLockTable.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

namespace {

// The process's descriptors used up but for `left` of them, as a shop's machine under too many open files
// has them; given back at the end of the scope.
class DescriptorsUsedUp {
public:
    explicit DescriptorsUsedUp(int left) {
        getrlimit(RLIMIT_NOFILE, &m_kept);
        rlimit lowered = m_kept;
        lowered.rlim_cur = std::min<rlim_t>(m_kept.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_fillers.push_back(fd);
        for (int i = 0; i < left && !m_fillers.empty(); ++i) {
            ::close(m_fillers.back());
            m_fillers.pop_back();
        }
    }
    ~DescriptorsUsedUp() { giveBack(); }
    void giveBack() {
        for (const int fd : m_fillers)
            ::close(fd);
        m_fillers.clear();
        setrlimit(RLIMIT_NOFILE, &m_kept);
    }

private:
    rlimit m_kept{};
    std::vector<int> m_fillers;
};

} // namespace

// Runs a statement on a handle of SQLite's own; "" when it ran, else the error's reason in the operator's
// words (its message where there is none).
QString run(sqlite3* handle, const char* sql) {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    const db::DbError error = db::DbError::lastOf(handle);
    return error.reason().isEmpty() ? error.message() : error.reason();
}

// With the descriptors used up at any step of opening and reading the data file, the connection that then
// goes on keeps its locks where the rest of the process keeps them: on descriptions that no other
// descriptor's close drops. A step that finds no descriptor fails naming the cause, and the program's
// connections beside it read and write on.
TEST_F(FileLocks, NoDescriptorLeftLeavesNoLockOnSqlitesOwnDescriptors) {
    const QString file = folder.dataFile();
    connection.reset();
    ConnectionPool->removeAll();
    const QByteArray name = QFile::encodeName(file);
    for (int left = 0; left <= 8; ++left) {
        SCOPED_TRACE(left);
        sqlite3* first = nullptr;
        {
            DescriptorsUsedUp used(left);
            const int opened = sqlite3_open_v2(name.constData(), &first, SQLITE_OPEN_READWRITE, nullptr);
            QString failure = opened == SQLITE_OK ? run(first, "select count(*) from ss_sale")
                                                  : db::DbError::lastOf(first).reason();
            if (opened != SQLITE_OK) {
                sqlite3_close(first);
                first = nullptr;
            }
            used.giveBack();
            if (!failure.isEmpty())
                EXPECT_EQ(failure, QStringLiteral("打开的文件过多，请关闭一些程序后再试"));
        }
        if (!first)
            ASSERT_EQ(sqlite3_open_v2(name.constData(), &first, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        db::Connection second(file);
        EXPECT_EQ(run(first, "begin; select count(*) from ss_sale"), QString());
        second.scalar("select count(*) from ss_sale");
        for (const QString& path : {file, file + "-shm"})
            for (const QString& lock : kvxtest::LocksOnFile(path))
                EXPECT_TRUE(lock.startsWith(QStringLiteral("OFDLCK")))
                    << path.toStdString() << ": " << lock.toStdString();
        // Another descriptor of the files opened and closed in the process leaves the locks.
        for (const QString& path : {file, file + "-wal", file + "-shm"}) {
            QFile other(path);
            ASSERT_TRUE(other.open(QIODevice::ReadOnly)) << path.toStdString();
            other.close();
        }
        EXPECT_TRUE(lockedForOthers(file));
        EXPECT_TRUE(lockedForOthers(file + "-shm"));
        EXPECT_EQ(run(first, "commit"), QString());
        const QString code = QStringLiteral("XS-%1").arg(left);
        try {
            second.execute("insert into ss_sale(billcode,kh_name) values(?,?)",
                           {code, QStringLiteral("客户")});
            otherProgram(file, "insert into aa_unit(name) values('件')");
            EXPECT_EQ(run(first, "update ss_sale set kh_name='客户乙' where billcode like 'XS-%'"),
                      QString());
            second.execute("delete from aa_unit where name='件'");
            EXPECT_EQ(second.scalar("select kh_name from ss_sale where billcode=?", {code}).toString(),
                      QStringLiteral("客户乙"));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.what();
        }
        sqlite3_close(first);
    }
    db::Connection last(file);
    EXPECT_EQ(last.scalar("pragma integrity_check").toString(), "ok");
    EXPECT_EQ(last.scalar("select count(*) from ss_sale").toInt(), 9);
}
