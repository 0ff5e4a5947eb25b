#include "core/FileRoutines.h"
#include "ScopedAppRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& fileName, const QByteArray& content) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A folder with files, a hidden file, nested subfolders and a read-only subfolder with a file in it.
void makeTree(const QString& root) {
    writeFile(root + "/a.txt", "a");
    writeFile(root + "/.hidden", "h");
    writeFile(root + "/sub/b.txt", "b");
    writeFile(root + "/sub/deeper/c.txt", "c");
    writeFile(root + "/locked/d.txt", "d");
    QFile::setPermissions(root + "/locked", QFile::ReadOwner | QFile::ExeOwner);
}

// Files outside the folder under work, reached only through links.
struct Outside {
    QTemporaryDir dir;
    QString keep() const { return dir.path() + "/keep.txt"; }
    Outside() { writeFile(keep(), "keep"); }
};

TEST(ClearDirectory, EmptiesTheFolderButKeepsIt) {
    QTemporaryDir dir;
    makeTree(dir.path());
    EXPECT_TRUE(ClearDirectory(dir.path()));
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
}

TEST(ClearDirectory, RemovesLinksWithoutFollowingThem) {
    QTemporaryDir dir;
    Outside outside;
    ASSERT_TRUE(QFile::link(outside.dir.path(), dir.path() + "/folderLink"));
    ASSERT_TRUE(QFile::link(outside.keep(), dir.path() + "/fileLink"));
    writeFile(dir.path() + "/sub/x.txt", "x");
    ASSERT_TRUE(QFile::link(outside.dir.path(), dir.path() + "/sub/deepLink"));

    EXPECT_TRUE(ClearDirectory(dir.path()));
    EXPECT_EQ(entriesOf(dir.path()), QStringList());
    EXPECT_EQ(readFile(outside.keep()), "keep");
}

TEST(ClearDirectory, FolderThatIsALinkIsLeftAlone) {
    QTemporaryDir dir;
    Outside outside;
    const QString link = dir.path() + "/T_Zip";
    ASSERT_TRUE(QFile::link(outside.dir.path(), link));
    EXPECT_FALSE(ClearDirectory(link));
    EXPECT_EQ(readFile(outside.keep()), "keep");
}

TEST(ClearDirectory, EmptyNameOrMissingFolderDoesNothing) {
    QTemporaryDir dir;
    EXPECT_TRUE(ClearDirectory(QString()));
    EXPECT_TRUE(ClearDirectory(dir.path() + "/missing"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing"));
}

TEST(CopyDirectory, CopiesTheTreeIntoANewNestedTarget) {
    QTemporaryDir dir;
    const QString source = dir.path() + "/Print";
    writeFile(source + "/Sample_Sale.fr3", "sale");
    writeFile(source + "/.hidden", "h");
    writeFile(source + "/sub/deeper/c.fr3", "c");
    QDir().mkpath(source + "/empty");
    const QString target = dir.path() + "/T_Zip/stage/Print";

    EXPECT_TRUE(CopyDirectory(source, target));
    EXPECT_EQ(readFile(target + "/Sample_Sale.fr3"), "sale");
    EXPECT_EQ(readFile(target + "/.hidden"), "h");
    EXPECT_EQ(readFile(target + "/sub/deeper/c.fr3"), "c");
    EXPECT_TRUE(QFileInfo(target + "/empty").isDir());
}

TEST(CopyDirectory, OverwritesExistingFilesAndKeepsOthers) {
    QTemporaryDir dir;
    writeFile(dir.path() + "/src/a.txt", "new");
    writeFile(dir.path() + "/dst/a.txt", "old and longer");
    writeFile(dir.path() + "/dst/other.txt", "other");
    EXPECT_TRUE(CopyDirectory(dir.path() + "/src", dir.path() + "/dst"));
    EXPECT_EQ(readFile(dir.path() + "/dst/a.txt"), "new");
    EXPECT_EQ(readFile(dir.path() + "/dst/other.txt"), "other");
}

TEST(CopyDirectory, MissingSourceCreatesNothing) {
    QTemporaryDir dir;
    EXPECT_TRUE(CopyDirectory(dir.path() + "/missing", dir.path() + "/target"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/target"));
}

TEST(CopyDirectory, NeitherReadsNorWritesThroughLinks) {
    QTemporaryDir dir;
    Outside outside;
    const QString source = dir.path() + "/src";
    const QString target = dir.path() + "/dst";
    writeFile(source + "/sub/a.txt", "a");
    writeFile(source + "/keep.txt", "from source");
    ASSERT_TRUE(QFile::link(outside.dir.path(), source + "/outsideFolder"));
    ASSERT_TRUE(QFile::link(outside.keep(), source + "/outsideFile"));
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(outside.dir.path(), target + "/sub"));
    ASSERT_TRUE(QFile::link(outside.keep(), target + "/keep.txt"));

    EXPECT_TRUE(CopyDirectory(source, target));
    EXPECT_FALSE(QFileInfo(target + "/outsideFolder").exists());
    EXPECT_FALSE(QFileInfo(target + "/outsideFile").exists());
    EXPECT_FALSE(QFileInfo(target + "/sub").isSymLink());
    EXPECT_EQ(readFile(target + "/sub/a.txt"), "a");
    EXPECT_EQ(readFile(target + "/keep.txt"), "from source");
    EXPECT_EQ(readFile(outside.keep()), "keep");
    EXPECT_EQ(entriesOf(outside.dir.path()), QStringList{"keep.txt"});
}

TEST(RemoveTmpFolder, RemovesTheScratchFolderWithItsContents) {
    ScopedAppRoot root;
    makeTree(root.path("Tmp"));
    RemoveTmpFolder();
    EXPECT_FALSE(QFileInfo::exists(root.path("Tmp")));
    EXPECT_NO_FATAL_FAILURE(RemoveTmpFolder());
}

TEST(RemoveTmpFolder, ScratchFolderThatIsALinkLosesOnlyTheLink) {
    ScopedAppRoot root;
    Outside outside;
    ASSERT_TRUE(QFile::link(outside.dir.path(), root.path("Tmp")));
    RemoveTmpFolder();
    EXPECT_FALSE(QFileInfo(root.path("Tmp")).isSymLink());
    EXPECT_EQ(readFile(outside.keep()), "keep");
}

} // namespace
