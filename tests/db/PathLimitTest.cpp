#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A data file path of exactly `bytes` bytes below the folder, its folders made.
QString pathOfLength(const QString& root, int bytes) {
    QString folder = root;
    const QString file = QStringLiteral("/TP_datacfg9.1.mdb");
    while (QFile::encodeName(folder + file).size() + 101 < bytes)
        folder += u'/' + QString(100, u'd');
    const int missing = bytes - int(QFile::encodeName(folder + file).size());
    if (missing > 1)
        folder += u'/' + QString(missing - 1, u'e');
    else if (missing == 1)
        folder += u'f';
    QDir().mkpath(folder);
    return folder + file;
}

// Around the limit the reason names, a data file opens and takes a write in both of SQLite's journal modes
// exactly when its path is within the limit, and every longer path gets the too-long reason.
TEST(PathLimit, TheLimitNamedIsTheLimitSqliteKeeps) {
    QTemporaryDir root;
    int named = 0;
    const QString reason = db::openFailureReason(pathOfLength(root.path(), 600), db::DbError(QString()));
    ASSERT_TRUE(reason.contains(QStringLiteral("文件路径过长"))) << reason.toStdString();
    named = reason.section(QStringLiteral("不能超过"), 1).section(QStringLiteral("个字节"), 0, 0).toInt();
    ASSERT_GT(named, 400);
    // A small data file made where the path is short, copied to each long path.
    const QString small = root.filePath("small.db");
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(small).constData(), &handle), SQLITE_OK);
        sqlite3_exec(handle, "create table t(a)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    for (int bytes = named - 3; bytes <= named + 8; ++bytes) {
        const QString path = pathOfLength(root.path(), bytes);
        ASSERT_EQ(QFile::encodeName(path).size(), bytes);
        ASSERT_TRUE(QFile::copy(small, path));
        bool works = true;
        QString failure;
        try {
            db::Connection c(path);
            c.exec("insert into t values(1); pragma journal_mode=delete; insert into t values(2)");
        } catch (const db::DbError& e) {
            works = false;
            failure = db::openFailureReason(path, e);
        }
        EXPECT_EQ(works, bytes <= named) << bytes;
        if (!works)
            EXPECT_TRUE(failure.contains(QStringLiteral("文件路径过长"))) << bytes << failure.toStdString();
    }
}

} // namespace
