#include "core/ErrorLog.h"
#include "ScopedAppRoot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <thread>

namespace {

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString fromUtf16le(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The time written into an entry at byte offset `at` (after FF FE and "["), checked against the clock.
QDateTime entryTime(const QByteArray& bytes, qsizetype at, const QDateTime& before, const QDateTime& after) {
    const QString text = fromUtf16le(bytes.mid(at, 19 * 2));
    const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EXPECT_TRUE(time.isValid()) << text.toStdString();
    EXPECT_GE(time.secsTo(after), 0);
    EXPECT_GE(before.secsTo(time), -1);
    return time;
}

QString logFileFor(const ScopedAppRoot& root, const QDateTime& time) {
    return root.path(QStringLiteral("ErrorLog/") + time.toString(QStringLiteral("yyyy-MM-dd")) +
                     QStringLiteral(".txt"));
}

QString firstLogFile(const ScopedAppRoot& root) {
    const QStringList files = QDir(root.path(QStringLiteral("ErrorLog"))).entryList(QDir::Files);
    return files.isEmpty() ? QString() : root.path(QStringLiteral("ErrorLog/") + files.first());
}

struct EntryCase {
    const char* name;
    int first, second, third;
    QString code;
    QString message;
    QString expectedAfterTime; // what follows "[time"
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorLogEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(ErrorLogEntry, IsWrittenByteForByte) {
    const EntryCase& c = GetParam();
    ScopedAppRoot root;
    const QDateTime before = QDateTime::currentDateTime();
    WriteErrorLog(c.first, c.second, c.third, c.code, c.message);
    const QDateTime after = QDateTime::currentDateTime();

    const QString fileName = firstLogFile(root);
    ASSERT_FALSE(fileName.isEmpty());
    const QByteArray bytes = readAll(fileName);
    ASSERT_GE(bytes.size(), 4 + 19 * 2);
    const QDateTime time = entryTime(bytes, 4, before, after);
    EXPECT_EQ(fileName, logFileFor(root, time));

    const QByteArray expected =
        QByteArray("\xFF\xFE", 2) +
        utf16le(u'[' + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + c.expectedAfterTime);
    EXPECT_EQ(bytes.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLogEntry,
    testing::Values(
        EntryCase{"failedSelect", 0, -1, 0, QStringLiteral("A_10000"),
                  QStringLiteral("no such table (select 1)"),
                  QStringLiteral("] [A_10000] [0_-1_0] no such table (select 1)\r\n")},
        EntryCase{"scriptNumber", 0, 1234, -1, QStringLiteral("U_10000"), QStringLiteral("升级失败"),
                  QStringLiteral("] [U_10000] [0_1234_-1] 升级失败\r\n")},
        EntryCase{"lineBreaksKept", 0, -1, -1, QStringLiteral("E_10000"),
                  QStringLiteral("line 1\r\nline 2\n"),
                  QStringLiteral("] [E_10000] [0_-1_-1] line 1\r\nline 2\n\r\n")},
        EntryCase{"placeholdersStayText", -2147483647 - 1, 2147483647, 7, QStringLiteral("%1"),
                  QStringLiteral("%2 %3"), QStringLiteral("] [%1] [-2147483648_2147483647_7] %2 %3\r\n")},
        EntryCase{"emptyCodeAndMessage", 0, 0, 0, QString(), QString(), QStringLiteral("] [] [0_0_0] \r\n")},
        EntryCase{"characterBeyondBmp", 0, -1, 0, QStringLiteral("W_10001"), QStringLiteral("\U0001F600"),
                  QStringLiteral("] [W_10001] [0_-1_0] \U0001F600\r\n")}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(ErrorLog, SecondEntryOfTheDayAppendsItsOwnMark) {
    ScopedAppRoot root;
    WriteErrorLog(0, -1, 0, QStringLiteral("A_10001"), QStringLiteral("one"));
    WriteErrorLog(0, -1, 0, QStringLiteral("A_10002"), QStringLiteral("two"));
    const QByteArray bytes = readAll(firstLogFile(root));
    const QByteArray mark("\xFF\xFE", 2);
    ASSERT_TRUE(bytes.startsWith(mark));
    const qsizetype second = bytes.indexOf(mark, 2);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(fromUtf16le(bytes.first(second)).endsWith(QStringLiteral("] [0_-1_0] one\r\n")));
    EXPECT_TRUE(fromUtf16le(bytes.sliced(second)).endsWith(QStringLiteral("] [0_-1_0] two\r\n")));
    EXPECT_EQ(bytes.count(mark), 2);
}

TEST(ErrorLog, CreatesMissingParentFolders) {
    ScopedAppRoot root;
    AppRoot = root.path(QStringLiteral("not/yet/there"));
    WriteErrorLog(0, -1, 0, QStringLiteral("L_10000"), QStringLiteral("x"));
    EXPECT_EQ(QDir(root.path(QStringLiteral("not/yet/there/ErrorLog"))).entryList(QDir::Files).size(), 1);
}

TEST(ErrorLog, UnwritableLogIsSkippedQuietly) {
    ScopedAppRoot root;
    QFile blocker(root.path(QStringLiteral("ErrorLog")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"), QStringLiteral("lost")));
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}

TEST(ErrorLog, DayFileThatIsAFolderIsSkippedQuietly) {
    ScopedAppRoot root;
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(QDir().mkpath(logFileFor(root, now)));
    EXPECT_NO_THROW(WriteErrorLog(0, -1, 0, QStringLiteral("A_10000"), QStringLiteral("lost")));
    EXPECT_TRUE(QFileInfo(logFileFor(root, now)).isDir());
}

TEST(ErrorLog, TwoThreadsLoseAndMixNoEntries) {
    ScopedAppRoot root;
    constexpr int PerThread = 1000;
    auto writer = [](const QString& code) {
        for (int i = 0; i < PerThread; ++i)
            WriteErrorLog(0, i, -1, code, QStringLiteral("message %1 of %2").arg(i).arg(code));
    };
    std::thread a(writer, QStringLiteral("T_A"));
    std::thread b(writer, QStringLiteral("T_B"));
    a.join();
    b.join();

    const QStringList files = QDir(root.path(QStringLiteral("ErrorLog"))).entryList(QDir::Files);
    QString text;
    for (const QString& f : files)
        text += fromUtf16le(readAll(root.path(QStringLiteral("ErrorLog/") + f)));
    ASSERT_TRUE(text.startsWith(QChar(0xFEFF)));
    const QStringList entries = text.sliced(1).split(QChar(0xFEFF));
    ASSERT_EQ(entries.size(), 2 * PerThread);

    static const QRegularExpression shape(QStringLiteral(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[(T_[AB])\] \[0_(\d+)_-1\] message (\d+) of \1\r\n$)"));
    QSet<QString> seen;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch m = shape.match(entry);
        ASSERT_TRUE(m.hasMatch()) << entry.toStdString();
        EXPECT_EQ(m.captured(2), m.captured(3));
        seen.insert(m.captured(1) + m.captured(2));
    }
    EXPECT_EQ(seen.size(), 2 * PerThread);
}

} // namespace
