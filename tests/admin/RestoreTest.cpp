/*
 * Runs chosen files through the two steps of a restore: VerifyBackupFile unpacks an archive or
 * bare data copy into the staging folder and returns entries or a message, and RestoreFiles puts
 * those entries in place. Both report success as an empty message. Sound archives come from
 * backupNow, while makeZip builds the odd ones entry by entry. Tests of a refusal or failure
 * compare the live data before and after, so one that still changed something shows up.
 */
#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "admin/RestoreApply.h"
#include "admin/RestoreVerify.h"
#include "core/DataConnection.h"
#include "platform/db/ConnectionManager.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Fixed so that the archive's name is known beforehand: 2023-08-29 18:30:05 becomes the
// 20230829183005 at the end of the path backupNow returns.
const QDateTime RestoreBackupTime(QDate(2023, 8, 29), QTime(18, 30, 5));

// One archive member, written by makeZip with its name unchecked, which lets a test use ../ or an
// absolute path. With link set, bytes holds the path the link points to.
struct Entry {
    QString name;
    QByteArray bytes;
    bool link = false;
    QByteArray password; // encrypts the entry with AES-256 when given
};

// The ASSERT macros need a void function and return only from it: after a failure here the calling
// test runs on. An existing archive is truncated, so loops can reuse one name.
void makeZip(const QString& path, const QList<Entry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(zip);
    for (const Entry& e : entries) {
        // libzip reads the buffer only in zip_close and later releases it with free(), as the last
        // argument 1 asks, so it gets a malloc copy of its own. At least one byte is requested
        // because malloc(0) may return null.
        auto* copy = static_cast<char*>(malloc(size_t(qMax<qsizetype>(e.bytes.size(), 1))));
        memcpy(copy, e.bytes.constData(), size_t(e.bytes.size()));
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(e.bytes.size()), 1);
        const zip_int64_t index = zip_file_add(zip, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name.toStdString();
        // For entries marked as Unix the file mode sits in the upper 16 bits of the external
        // attributes, hence the shift.
        if (e.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777) << 16);
        if (!e.password.isEmpty())
            ASSERT_EQ(
                zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, e.password.constData()), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class RestoreTest : public BackupFixture {
protected:
    QString staging() const { return file("T_Zip"); }
    // With print at 1 the templates in Print go into the archive too. The path is returned even
    // when the backup failed, since EXPECT_EQ does not end the function.
    QString backupNow(int print = 1) {
        dm->B_print0 = print;
        EXPECT_EQ(BackupData(*dm, 0, RestoreBackupTime, {}), QString());
        return file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip");
    }
    QByteArray dataCopy() const { return readFile(folder.dataFile()); }
    QStringList noteRows() const {
        return tableRows(folder.dataFile(), "ss_sale") + tableRows(folder.dataFile(), "ss_saledetail");
    }
};

// The backup holds five notes. Three more, a deletion and a changed template follow it, so a
// restore that did nothing would fail, and the later state must turn up in the copy kept of the
// replaced data.
TEST_F(RestoreTest, ABackupRestoresToIdenticalRowsAndTemplatesAndKeepsTheReplacedData) {
    addNotes(5);
    writeFile(file("Print/Sample_Sale.fr3"), templateText());
    writeFile(file("Print/sub/extra.fr3"), templateText());
    const QStringList rowsBefore = noteRows();
    const QMap<QString, QByteArray> templatesBefore = folderFiles(file("Print"));
    const QString archive = backupNow();

    addNotes(3, "LATER");
    {
        // The braces close this connection before the restore, which refuses to replace a data
        // file that is still in use.
        db::Connection c(folder.dataFile());
        c.execute("delete from ss_saledetail where saleid=1");
    }
    const QStringList rowsReplaced = noteRows();
    writeFile(file("Print/Sample_Sale.fr3"), "<changed/>");

    const VerifiedBackup verified = VerifyBackupFile(archive, staging());
    ASSERT_EQ(verified.message, QString());
    ASSERT_FALSE(verified.entries.isEmpty());
    EXPECT_EQ(verified.entries[0].name, "9.1_管理员_退出备份_20230829183005_data.bak");
    EXPECT_EQ(verified.entries[0].kindText, "数据文件");
    bool listsSubfolderTemplate = false;
    for (const RestoreEntry& e : verified.entries)
        listsSubfolderTemplate |=
            e.name == "Print/sub/extra.fr3" && e.kindFlag == "1" && e.kindText == "打印样式";
    EXPECT_TRUE(listsSubfolderTemplate);

    ASSERT_EQ(RestoreFiles(verified.entries), QString());
    EXPECT_EQ(noteRows(), rowsBefore);
    for (auto it = templatesBefore.begin(); it != templatesBefore.end(); ++it)
        EXPECT_EQ(readFile(file("Print/" + QFileInfo(it.key()).fileName())), it.value())
            << it.key().toStdString();
    // The pool works on the restored file.
    EXPECT_EQ(OpenDataConnection()->scalar("select count(*) from ss_sale").toInt(), 5);
    // The replaced data is kept beside the ordinary backups under a name containing 恢复前; the
    // archive from backupNow ends in .zip and does not match.
    const QStringList kept = QDir(file("自动备份数据")).entryList({"*恢复前*_data.bak"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(tableRows(file("自动备份数据/" + kept[0]), "ss_sale") +
                  tableRows(file("自动备份数据/" + kept[0]), "ss_saledetail"),
              rowsReplaced);
}

// The capital .BAK shows that the extension's case does not matter. The copy predates the LATER
// notes, so restoring it must bring back two notes instead of four.
TEST_F(RestoreTest, ABareDataCopyIsListedAsOneDataFileAndRestores) {
    addNotes(2);
    const QString copy = file("elsewhere/SHOP.BAK");
    QDir().mkpath(file("elsewhere"));
    ASSERT_TRUE(QFile::copy(folder.dataFile(), copy));
    const QStringList rows = noteRows();
    addNotes(2, "LATER");
    const VerifiedBackup verified = VerifyBackupFile(copy, staging());
    ASSERT_EQ(verified.message, QString());
    ASSERT_EQ(verified.entries.size(), 1);
    EXPECT_EQ(verified.entries[0].name, "SHOP.BAK");
    EXPECT_EQ(verified.entries[0].kindFlag, "0");
    ASSERT_EQ(RestoreFiles(verified.entries), QString());
    EXPECT_EQ(noteRows(), rows);
}

// broken.zip has the right extension and even starts with PK, so neither is enough to pass. Both
// messages come without the 验证备份文件失败 prefix used for other refusals.
TEST_F(RestoreTest, FilesThatAreNoBackupGiveTheirMessageAndAnEmptyList) {
    writeFile(file("in/notes.txt"), "text");
    writeFile(file("in/broken.zip"), "PK this is not an archive");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {file("in/notes.txt"), QStringLiteral("无效的备份文件！")},
        {file("in/broken.zip"), QStringLiteral("备份文件不是有效的zip压缩文件！")},
    };
    for (const auto& c : cases) {
        const VerifiedBackup verified = VerifyBackupFile(c.file, staging());
        EXPECT_EQ(verified.message, c.message);
        EXPECT_TRUE(verified.entries.isEmpty());
    }
}

// An archive that holds nothing to restore says so, and names what lies or is named amiss.
TEST_F(RestoreTest, AnArchiveWithoutADataFileOrTemplateSaysSo) {
    // Real data, so the entries below can only be turned down for their place or name, not for
    // their contents.
    const QByteArray sound = dataCopy();
    const QString none = QStringLiteral("备份文件中没有可以恢复的数据文件或打印样式");
    const struct {
        const char* name;
        QList<Entry> entries;
        QString message;
    } cases[] = {
        {"no entries", {}, none},
        {"only other files", {{"readme.txt", "x"}, {"notes/a.txt", "y"}}, none},
        {"the data copy under a folder",
         {{"backup/data.bak", sound}},
         none + QStringLiteral(
                    "（数据文件须在压缩文件的最上层、打印样式须在Print文件夹中，名称以.bak或.fr3结尾："
                    "backup/data.bak）")},
        {"a blank after the extension",
         {{"data.bak ", sound}, {"Other/a.fr3", templateText()}},
         none + QStringLiteral(
                    "（数据文件须在压缩文件的最上层、打印样式须在Print文件夹中，名称以.bak或.fr3结尾："
                    "data.bak 、Other/a.fr3）")},
    };
    for (const auto& c : cases) {
        const QString archive = file(QStringLiteral("empty.zip"));
        // The end record is 22 bytes long: 4 signature bytes and 18 zeros, which stand for no
        // entries and no archive comment.
        if (c.entries.isEmpty()) // libzip writes no archive without entries: its end record alone
            writeFile(archive, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        else
            makeZip(archive, c.entries);
        const VerifiedBackup verified = VerifyBackupFile(archive, staging());
        EXPECT_EQ(verified.message, c.message) << c.name;
        EXPECT_TRUE(verified.entries.isEmpty()) << c.name;
        EXPECT_TRUE(stagingEmpty()) << c.name;
    }
}

TEST_F(RestoreTest, HostileArchivesAreRefusedWithNothingWrittenOutsideTheStagingFolder) {
    QTemporaryDir outside;
    // Lies in a temporary folder of its own and serves twice, as an absolute entry name and as the
    // target of the link entry.
    const QString escape = outside.filePath("x.fr3");
    const QByteArray sound = dataCopy();
    // Length 16 takes in the literal's closing null, giving the full header string of an SQLite
    // file. The 8 MiB of zeros after it pack down to some kilobytes, so the entry starts like a
    // database but expands enormously.
    QByteArray bomb("SQLite format 3", 16);
    bomb.append(QByteArray(8 << 20, '\0'));
    const struct {
        const char* name;
        QList<Entry> entries;
        RestoreLimits limits;
    } cases[] = {
        {"dot-dot", {{"../x.bak", "SQLite format 3"}}, {}},
        {"dot-dot inside Print", {{"Print/../../x.fr3", "<Report/>"}}, {}},
        {"absolute", {{escape, "<Report/>"}}, {}},
        {"drive letter", {{"C:/x.bak", "SQLite format 3"}}, {}},
        {"backslashes up", {{"Print\\..\\..\\x.fr3", "<Report/>"}}, {}},
        {"link", {{"Print/link.fr3", escape.toUtf8(), true}}, {}},
        {"expanding far beyond its size", {{"bomb.bak", bomb}}, {}},
        {"larger than the limit",
         {{"bomb.bak", bomb}},
         RestoreLimits{10000, 32 << 20, 64 << 20, 8LL << 30, 1LL << 40, 200}},
        {"too many entries",
         {{"a.fr3", "1"}, {"b.fr3", "2"}, {"c.fr3", "3"}},
         RestoreLimits{.maxEntries = 2}},
        // Which of two data copies is the shop's cannot be told: neither is restored.
        {"two data files", {{"a_data.bak", sound}, {"b_data.BAK", sound}}, {}},
    };
    for (const auto& c : cases) {
        const QString archive = file(QStringLiteral("hostile.zip"));
        makeZip(archive, c.entries);
        const QByteArray live = dataCopy();
        const VerifiedBackup verified = VerifyBackupFile(archive, staging(), c.limits);
        EXPECT_TRUE(verified.message.startsWith(QStringLiteral("验证备份文件失败！详细信息：")))
            << c.name << ": " << verified.message.toStdString();
        EXPECT_TRUE(verified.entries.isEmpty()) << c.name;
        EXPECT_TRUE(stagingEmpty()) << c.name;
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << c.name;
        // Where entries would land if their names were followed from T_Zip: ../x.bak and
        // Print/../../x.fr3 both climb to the folder above it, and C:/x.bak without its drive is
        // /x.bak.
        EXPECT_FALSE(QFile::exists(file("x.bak")) || QFile::exists(file("x.fr3")) || QFile::exists("/x.bak"))
            << c.name;
        EXPECT_EQ(dataCopy(), live) << c.name;
    }
}

TEST_F(RestoreTest, DataCopiesThatAreNotSoundDatabasesOfTheProgramAreRefused) {
    QByteArray damaged = dataCopy();
    // The first half still begins with a proper SQLite header, so reading the header alone would
    // not catch the damage.
    damaged.truncate(damaged.size() / 2);
    const QString other = file("other.db");
    {
        // SQLite writes nothing to a new file until something is created in it, hence the table;
        // the result is a sound database without the program's tables.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &handle), SQLITE_OK);
        sqlite3_exec(handle, "create table t(a)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    QByteArray newer;
    {
        const QString path = file("newer.db");
        QFile::copy(folder.dataFile(), path);
        db::Connection c(path);
        c.execute("update xt_accountset set cfgvalues='99' where cfgkey='dbver'");
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", "this is not a database"},
        {"half a database", damaged},
        {"another program's database", readFile(other)},
        {"a newer version", readFile(file("newer.db"))},
    };
    // Four contents make eight runs, because a packed copy and a bare .bak must both be refused.
    for (const auto& c : cases) {
        makeZip(file("bad.zip"), {{"9.1_管理员_退出备份_20230829183005_data.bak", c.bytes}});
        writeFile(file("bad.bak"), c.bytes);
        for (const QString& chosen : {file("bad.zip"), file("bad.bak")}) {
            const QByteArray live = dataCopy();
            const VerifiedBackup verified = VerifyBackupFile(chosen, staging());
            EXPECT_TRUE(verified.message.startsWith(QStringLiteral("验证备份文件失败！详细信息：")))
                << c.name;
            EXPECT_TRUE(verified.entries.isEmpty()) << c.name;
            EXPECT_TRUE(stagingEmpty()) << c.name;
            EXPECT_EQ(dataCopy(), live) << c.name;
        }
    }
}

TEST_F(RestoreTest, TemplatesThatDoNotReadAsTemplatesAreLeftOut) {
    const QString archive = file("mixed.zip");
    QFile::copy(folder.dataFile(), file("copy.bak"));
    makeZip(archive, {{"copy_data.bak", readFile(file("copy.bak"))},
                      {"Print/good.fr3", templateText()},
                      {"Print/bad.fr3", "<html>not a template</html>"},
                      {"readme.txt", "ignored"}});
    const VerifiedBackup verified = VerifyBackupFile(archive, staging());
    ASSERT_EQ(verified.message, QString());
    ASSERT_EQ(verified.entries.size(), 2);
    EXPECT_EQ(verified.entries[1].name, "Print/good.fr3");
    // Comparing the whole list also shows that readme.txt is not reported: it is passed over in
    // silence, unlike a bad template.
    EXPECT_EQ(verified.skippedTemplates, QStringList{"Print/bad.fr3"});
    EXPECT_FALSE(QFile::exists(staging() + "/readme.txt"));
}

TEST_F(RestoreTest, ADataFileStillInUseIsNotReplaced) {
    addNotes(1);
    const QString archive = backupNow(0);
    addNotes(1, "LATER");
    const QStringList rows = noteRows();
    const VerifiedBackup verified = VerifyBackupFile(archive, staging());
    ASSERT_EQ(verified.message, QString());
    // Opened after the verification and alive until the test ends, so it holds the file throughout
    // RestoreFiles. The query makes the connection really read the file.
    db::Connection holder(folder.dataFile());
    holder.scalar("select count(*) from ss_sale");
    const QString result = RestoreFiles(verified.entries);
    EXPECT_TRUE(result.startsWith(QStringLiteral("恢复备份文件失败！详细信息："))) << result.toStdString();
    EXPECT_EQ(noteRows(), rows);
    // The pool must work again after the failed restore, on the unreplaced data: 1 + 1 notes.
    EXPECT_EQ(OpenDataConnection()->scalar("select count(*) from ss_sale").toInt(), 2);
}

// Archives a shop encrypted, with the archive programs' two kinds of encryption (the ZipCrypto one made by
// Info-ZIP's zip -P).
TEST_F(RestoreTest, AnEncryptedBackupIsRefusedAsEncryptedWithNothingUnpacked) {
    const QString aes = file("aes.zip");
    makeZip(aes, {{"9.1_管理员_退出备份_20230829183005_data.bak", dataCopy(), false, "shop-1234"},
                  {"Print/Sample_Sale.fr3", templateText(), false, "shop-1234"}});
    for (const QString& archive :
         {aes, QStringLiteral(KVX_SOURCE_DIR "/tests/admin/data/encrypted-backup.zip")}) {
        const VerifiedBackup verified = VerifyBackupFile(archive, staging());
        EXPECT_EQ(verified.message, QStringLiteral("验证备份文件失败！详细信息：备份文件已加密，无法读取"))
            << archive.toStdString();
        EXPECT_TRUE(verified.entries.isEmpty());
        EXPECT_TRUE(stagingEmpty());
    }
}

// A few megabytes of templates that each stay below the size from which an entry's ratio is checked still
// unpack to many times the archive: refused before anything is unpacked.
TEST_F(RestoreTest, TheTemplatesCountTowardTheSizeCheckOfTheArchive) {
    QList<Entry> entries{{"9.1_管理员_退出备份_20230829183005_data.bak", dataCopy()}};
    // Each template is 1 MiB of blanks, below the 4 MiB set for ratioCheckedFrom, while the twelve
    // together come to 12 MiB and cross it.
    for (int i = 0; i < 12; ++i)
        entries << Entry{QStringLiteral("Print/ss_sale%1.fr3").arg(i), QByteArray(1 << 20, ' ')};
    makeZip(file("templates.zip"), entries);
    RestoreLimits limits;
    limits.ratioCheckedFrom = 4 << 20;
    const VerifiedBackup verified = VerifyBackupFile(file("templates.zip"), staging(), limits);
    EXPECT_TRUE(
        verified.message.startsWith(QStringLiteral("验证备份文件失败！详细信息：备份文件中的文件压缩比异常")))
        << verified.message.toStdString();
    EXPECT_TRUE(verified.entries.isEmpty());
    EXPECT_TRUE(stagingEmpty());
    // The same templates within the ratio are unpacked.
    limits.maxRatio = 2000;
    // Deflate cannot shrink data by more than about 1032 to 1, so a limit of 2000 is not reached
    // and the same archive passes.
    EXPECT_EQ(VerifyBackupFile(file("templates.zip"), staging(), limits).message, QString());
}

// The staging folder on a disk of its own that fills up: while the archive is unpacked, and a step later,
// while the unpacked data file is made ready to be put in place. Each says that the disk is full, and the
// live data stays as it was.
TEST_F(RestoreTest, AFullDiskIsNamedAsSuchWhileUnpackingAndWhileRestoring) {
    addNotes(20);
    const QString archive = backupNow();
    addNotes(2, "LATER");
    const QStringList rows = noteRows();
    // Sets the size of both small disks: half of it cannot hold the unpacked data file, while
    // eight times it plus 8 MiB leaves room for the verification to succeed before fillDisk takes
    // the rest.
    const qint64 dataSize = QFileInfo(folder.dataFile()).size();
    QDir().mkpath(staging());
    ConnectionPool->setActive(false); // no connection is open while the child is made
    const QString unpacking = kvxtest::runOnSmallDisk(
        staging(), dataSize / 2, [&] { return VerifyBackupFile(archive, staging()).message; });
    if (unpacking == kvxtest::NoSmallDisk) {
        // GTEST_SKIP returns at once, so the pool has to be switched on again before it.
        ConnectionPool->setActive(true);
        GTEST_SKIP() << "no disk of its own can be mounted here (no private mount namespace)";
    }
    EXPECT_EQ(unpacking, QStringLiteral("验证备份文件失败！详细信息：磁盘空间不足"));
    const QString restoring = kvxtest::runOnSmallDisk(staging(), dataSize * 8 + (8 << 20), [&] {
        const VerifiedBackup verified = VerifyBackupFile(archive, staging());
        // The prefix keeps a failed verification from being taken for the restore's own message
        // compared below.
        if (!verified.message.isEmpty())
            return QStringLiteral("not verified: ") + verified.message;
        kvxtest::fillDisk(staging());
        return RestoreFiles(verified.entries);
    });
    EXPECT_EQ(restoring, QStringLiteral("恢复备份文件失败！详细信息：磁盘空间已满，数据无法写入"));
    ConnectionPool->setActive(true);
    EXPECT_EQ(noteRows(), rows);
    EXPECT_EQ(OpenDataConnection()->scalar("select count(*) from ss_sale").toInt(), 22);
}

} // namespace
