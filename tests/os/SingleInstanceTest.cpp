/*
 * Checks that os::SingleInstance lets one holder at a time have the lock of a name, and that its
 * lock file lies in a folder private to the user. The tests compete for a name through two objects
 * in one process, through lock files left behind with various contents, and through a separate
 * process that holds flock on the same file. The last test changes the environment and plants
 * obstacles where the lock folder should be, then inspects the folder that was chosen.
 */
#include "platform/os/SingleInstance.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fresh UUID keeps a test clear of locks from other tests or a parallel run, and the Chinese
// prefix sends non-ASCII text through the name handling.
QString uniqueName() {
    return QStringLiteral("测试锁") + QUuid::createUuid().toString();
}

using kvxtest::ScopedEnv;

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test still goes
// on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(SingleInstanceTest, SecondHolderOfTheSameNameIsRefusedUntilTheFirstEnds) {
    const QString name = uniqueName();
    auto first = std::make_unique<os::SingleInstance>();
    ASSERT_TRUE(first->tryAcquire(name));
    os::SingleInstance second;
    EXPECT_FALSE(second.tryAcquire(name));
    // Destroying the holder gives the lock up, and the object that was refused before can simply
    // try again.
    first.reset();
    EXPECT_TRUE(second.tryAcquire(name));
}

TEST(SingleInstanceTest, DifferentNamesDoNotCollide) {
    os::SingleInstance a, b;
    EXPECT_TRUE(a.tryAcquire(uniqueName()));
    EXPECT_TRUE(b.tryAcquire(uniqueName()));
}

TEST(SingleInstanceTest, EmptyNameTakesNoLock) {
    os::SingleInstance a, b;
    EXPECT_TRUE(a.tryAcquire(QString()));
    EXPECT_TRUE(b.tryAcquire(QString()));
    // An empty name excludes nobody: tryAcquire returns true for both objects, so its result alone
    // does not mean that a lock is held.
    EXPECT_FALSE(a.holdsLock());
}

TEST(SingleInstanceTest, ALockFileThatNoLiveProcessHoldsIsFree) {
    // Content decides nothing. Even the last entry, the number of this very process, which is
    // alive, must not make the file count as held.
    const QByteArray contents[] = {"", "garbage\x01\xff", "2147483000\nKVX91Clt\nhost\n",
                                   QByteArray::number(::getpid()) + "\n"};
    for (const QByteArray& content : contents) {
        const QString name = uniqueName();
        writeFile(os::SingleInstance::lockFilePath(name), content);
        os::SingleInstance lock;
        EXPECT_TRUE(lock.tryAcquire(name)) << content.toStdString();
        // Taking over a leftover file must still give a real lock, so a second object is refused
        // while the first lives.
        os::SingleInstance second;
        EXPECT_FALSE(second.tryAcquire(name)) << content.toStdString();
        QFile::remove(os::SingleInstance::lockFilePath(name));
    }
}

TEST(SingleInstanceTest, TheLockOfAKilledProcessIsFree) {
    const QString name = uniqueName();
    const QString path = os::SingleInstance::lockFilePath(name);
    QProcess holder;
    // One process that takes the lock and then only waits, as a running program does.
    // A single process, so that no helper of it can still hold the lock once it is killed.
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl, sys, time\nf = open(sys.argv[1], 'a')\n"
                                 "fcntl.flock(f, fcntl.LOCK_EX)\ntime.sleep(30)"),
                  path});
    ASSERT_TRUE(holder.waitForStarted());
    // A probe that does get the lock gives it up when the lambda returns, so the polling does not
    // keep the holder out.
    const auto heldElsewhere = [&] {
        os::SingleInstance probe;
        return !probe.tryAcquire(name);
    };
    // waitForStarted tells only that Python runs, not that it has reached flock. The loop allows
    // 3000 pauses of 10 ms, about 30 seconds.
    for (int i = 0; i < 3000 && !heldElsewhere(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(heldElsewhere());
    holder.kill();
    // The kernel drops the flock only once the killed process has ended, so its end is awaited
    // before the lock is tried.
    ASSERT_TRUE(holder.waitForFinished());
    os::SingleInstance lock;
    EXPECT_TRUE(lock.tryAcquire(name));
    QFile::remove(path);
}

TEST(SingleInstanceTest, WithoutARuntimeFolderTheLockLiesInAFolderOfThisUser) {
    QTemporaryDir tmp, cache, shared;
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp.path()));
    const ScopedEnv cacheDir("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // For the effective user id 1000 this is "kvx-1000" inside the temporary folder.
    const QString own = tmp.path() + "/kvx-" + QString::number(::geteuid());
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, hence both paths come in
        // as parameters.
        void (*prepare)(const QString& own, const QString& shared);
        QString folder; // where the lock must lie
    };
    const Case cases[] = {
        {"missing folder is made", [](const QString&, const QString&) {}, own},
        {"own folder open to others is closed",
         [](const QString& own, const QString&) {
             // The umask cuts the mode of a new folder, so chmod sets 0777 afterwards; the check
             // below then expects 0700.
             QDir().mkpath(own);
             ::chmod(QFile::encodeName(own).constData(), 0777);
         },
         own},
        {"a link to another folder is not followed",
         [](const QString& own, const QString& shared) { QFile::link(shared, own); },
         cache.path() + "/kvx-lock"},
        {"a file in its place is not used", [](const QString& own, const QString&) { writeFile(own, "x"); },
         cache.path() + "/kvx-lock"},
    };
    for (const Case& c : cases) {
        // Both calls are needed between cases: remove() takes away a file or a link,
        // removeRecursively() a real folder. With the link gone first, the recursion cannot run
        // through it into the shared folder.
        QFile::remove(own);
        QDir(own).removeRecursively();
        c.prepare(own, shared.path());
        const QString path = os::SingleInstance::lockFilePath(uniqueName());
        EXPECT_EQ(QFileInfo(path).absolutePath(), c.folder) << c.name;
        struct stat st {};
        // lstat does not follow links, so a link at the expected place would fail the folder check
        // even if it led to a folder.
        ASSERT_EQ(::lstat(QFile::encodeName(c.folder).constData(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        EXPECT_EQ(st.st_uid, ::geteuid()) << c.name;
        os::SingleInstance lock;
        EXPECT_TRUE(lock.tryAcquire(uniqueName())) << c.name;
        // In the link case this shows that no lock file was made through the link.
        EXPECT_TRUE(QDir(shared.path()).isEmpty()) << c.name;
    }
}

} // namespace
