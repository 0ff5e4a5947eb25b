#include "platform/office/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

TEST(SafeEntryName, KeepsRelativeNamesAndRefusesWhatCouldLeaveTheFolder) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a.bak", "a.bak"},
        {"Print/sub/a.fr3", "Print/sub/a.fr3"},
        {"Print\\sub\\a.fr3", "Print/sub/a.fr3"},
        {"./Print//a.fr3", "Print/a.fr3"},
        {"../a.bak", ""},
        {"Print/../../a.bak", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\a", ""},
        {"C:/a.bak", ""},
        {"c:a.bak", ""},
        {"a\nb.bak", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(office::safeEntryName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ZipFolder, PacksEveryFileBelowTheFolderButNoLinksAndReplacesTheTargetWhole) {
    QTemporaryDir dir;
    const QString source = dir.filePath("T_Zip");
    writeFile(source + "/9.1_data.bak", QByteArray(100000, 'd'));
    writeFile(source + "/Print/模板.fr3", "<Report/>");
    writeFile(source + "/Print/sub/b.fr3", "b");
    writeFile(dir.filePath("secret.txt"), "outside");
    QFile::link(dir.filePath("secret.txt"), source + "/Print/link.fr3");
    QFile::link(dir.path(), source + "/Print/up");
    const QString archive = dir.filePath("out.zip");
    writeFile(archive, "old");
    ASSERT_EQ(office::zipFolder(source, archive), QString());
    office::ZipReader zip(archive);
    ASSERT_TRUE(zip.isOpen());
    QStringList names;
    for (const office::ZipEntry& e : zip.entries())
        names << e.name;
    EXPECT_EQ(names, (QStringList{"9.1_data.bak", "Print/sub/b.fr3", "Print/模板.fr3"}));
    const QString out = dir.filePath("unpacked");
    ASSERT_EQ(zip.extract(0, out, 1 << 20), QString());
    EXPECT_EQ(readFile(out), QByteArray(100000, 'd'));
    EXPECT_TRUE(QDir(dir.path()).entryList({".out.zip*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ZipFolder, AFolderThatCannotBeWrittenLeavesTheOldArchive) {
    QTemporaryDir dir;
    writeFile(dir.filePath("src/a.bak"), "a");
    EXPECT_FALSE(office::zipFolder(dir.filePath("src"), "/proc/out.zip").isEmpty());
    EXPECT_FALSE(office::zipFolder(dir.filePath("missing"), dir.filePath("out.zip")).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("out.zip")));
}

TEST(ZipReader, AnEntryWhoseBytesDoNotMatchItsCrcOrPrefixIsRefusedAndRemoved) {
    QTemporaryDir dir;
    writeFile(dir.filePath("src/a.bak"), QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
    const QString archive = dir.filePath("a.zip");
    ASSERT_EQ(office::zipFolder(dir.filePath("src"), archive), QString());
    const QString out = dir.filePath("a.out");
    {
        office::ZipReader zip(archive);
        EXPECT_EQ(zip.extract(0, out, 1 << 20, QByteArray("SQLite format 3\0", 16)), QString());
        EXPECT_FALSE(zip.extract(0, out, 1 << 20, "PK").isEmpty());
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(zip.extract(0, out, 100).isEmpty());
    }
    // Stored with deflate, the x run is one repeated code: changing a byte of the stored CRC is the damage.
    QByteArray bytes = readFile(archive);
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    bytes[14] = char(bytes[14] ^ 0x55);                     // CRC in the local header
    bytes[central + 16] = char(bytes[central + 16] ^ 0x55); // and in the central directory
    writeFile(archive, bytes);
    office::ZipReader zip(archive);
    ASSERT_TRUE(zip.isOpen());
    EXPECT_FALSE(zip.extract(0, out, 1 << 20).isEmpty());
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
