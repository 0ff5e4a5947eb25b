/*
 * Checks that writing a whole file either replaces the target completely or leaves its old bytes,
 * with no stray file beside it. The parameterised cases send several kinds of writer through the
 * same two tests, once under a file-size limit that is too small and once under an ample one. The
 * remaining tests let the writer itself give up, both with an open device and with the path of a
 * temporary file. Success is an empty string throughout, and a failure is its reason as text.
 */
#include "platform/os/WholeFile.h"
#include "platform/os/IniFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, which none of the expectations here accepts, so a
// vanished file fails the test.
QByteArray wholeFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray OldConfig =
    "[Bak_Cfg]\r\nB_flag0=1\r\nB_path=/备份/\r\n[Email]\r\nE_host=smtp.example.cn\r\n";

// Each way a file is written whole, with the new content it writes.
struct WriteCase {
    const char* name;
    std::function<QString(const QString& path)> write;
    // gtest finds this by argument-dependent lookup and prints the case name; otherwise it would
    // dump the bytes of the struct.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

const WriteCase WriteCases[] = {
    // Fewer bytes than Qt buffers: they reach the disk only when the file is committed.
    {"aSettingOfConfigIni",
     [](const QString& path) {
         // The 3000 characters alone exceed the 1024 bytes of the failing run, and together with
         // the old content they give the ample run more than the 3000 bytes it asks for.
         os::IniFile ini(path);
         return ini.writeString(QStringLiteral("Other"), QStringLiteral("Note"),
                                QString(3000, QLatin1Char('x')))
                    ? QString()
                    : ini.errorString();
     }},
    // More bytes than Qt buffers: written at once, the system takes part of them and the rest fails.
    {"oneLargeWrite", [](const QString& path) { return os::writeWholeFile(path, QByteArray(200000, 'y')); }},
    // A writer that does not look at what its writes return.
    {"manySmallUncheckedWrites",
     [](const QString& path) {
         return os::writeWholeFile(path, [](QFileDevice& out) {
             // 100 writes of 100 bytes make 10000 bytes, well over the 1024 allowed. The empty
             // answer claims success all the same, so writeWholeFile itself has to notice the
             // failed writes.
             for (int i = 0; i < 100; ++i)
                 out.write(QByteArray(100, 'z'));
             return QString();
         });
     }},
};

class WholeFileWrite : public ::testing::TestWithParam<WriteCase> {
protected:
    void SetUp() override {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The file is flushed and closed when old goes out of scope, before the test body runs and
        // outside the size limit.
        old.write(OldConfig);
    }
    QStringList entries() const {
        // Hidden entries are listed too, so that a leftover temporary file with a leading dot
        // would be seen.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Must stay declared before path, whose initialiser calls dir.filePath(): members are built in
    // the order of declaration.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config.ini"));
};

TEST_P(WholeFileWrite, thatFailsLeavesTheOldFileByteForByteAndSaysWhy) {
    const QString failure = kvxtest::runWithFileSizeLimit(1024, [&] { return GetParam().write(path); });
    EXPECT_EQ(failure, QStringLiteral("文件超过系统允许的大小"));
    EXPECT_EQ(wholeFileBytes(path), OldConfig);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("config.ini")});
}

TEST_P(WholeFileWrite, withRoomEnoughReplacesTheFile) {
    // 1 << 20 is 1048576 bytes, above the largest case of 200000.
    const QString failure = kvxtest::runWithFileSizeLimit(1 << 20, [&] { return GetParam().write(path); });
    EXPECT_EQ(failure, QString());
    EXPECT_GT(wholeFileBytes(path).size(), 3000);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("config.ini")});
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Writes, WholeFileWrite, ::testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, aWriterThatGivesUpLeavesTheOldFileAndItsReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    ASSERT_EQ(os::writeWholeFile(path, QByteArray("old")), QString());
    EXPECT_EQ(os::writeWholeFile(path,
                                 [](QFileDevice& out) {
                                     // These bytes are already handed over when the writer returns
                                     // its reason; the non-empty answer alone must keep them out
                                     // of the target.
                                     out.write("half of the new");
                                     return QStringLiteral("图片未写完");
                                 }),
              QStringLiteral("图片未写完"));
    EXPECT_EQ(wholeFileBytes(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.html")});
}

TEST(WholeFile, aFileByNameIsRenamedIntoPlaceOnlyWhenItsWriterSucceeded) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_EQ(os::writeWholeFile(path, QByteArray("old")), QString());
    // Makes a writer that fills the temporary file completely and then returns the given answer,
    // so a refusal comes from the answer and not from a short write. An answer of "no" would match
    // neither expectation and so reveals a failed write.
    const auto writeBy = [](const QByteArray& content, const QString& answer) {
        return [=](const QString& temporaryPath) {
            QFile f(temporaryPath);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return QStringLiteral("no");
            return answer;
        };
    };
    EXPECT_EQ(os::writeWholeFileByName(path, writeBy("broken", QStringLiteral("工作簿未写完"))),
              QStringLiteral("工作簿未写完"));
    EXPECT_EQ(wholeFileBytes(path), "old");
    EXPECT_EQ(os::writeWholeFileByName(path, writeBy("new", QString())), QString());
    EXPECT_EQ(wholeFileBytes(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.xlsx")});
    // The folder "none" was not created, so the write cannot succeed. Any reason will do; its
    // wording is not checked.
    EXPECT_FALSE(
        os::writeWholeFileByName(dir.filePath(QStringLiteral("none/book.xlsx")), writeBy("x", {})).isEmpty());
}

} // namespace
