// Small workbooks made to take a reader's memory or time: each is refused by the reading child with its
// reason, within a small part of the time and memory a naive reader takes, and the program's own process
// does not grow by reading them. Workbooks just within the readers' bounds read whole.
#include "platform/office/WorkbookReader.h"
#include "platform/xlsread/CompoundFileReader.h"
#include "platform/xlsread/EncryptedPackage.h"
#include "support/FileBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zip.h>

#include <sys/resource.h>

#include <cstring>

using office::SheetTable;

namespace {

// A part made while it is packed: `head`, `count` times `unit`, then `tail`. Parts of hundreds of megabytes
// are written without being held.
struct Repeated {
    QByteArray head;
    QByteArray unit;
    // Left at 0, the part is just its head and tail, which is how the ordinary small parts are
    // given.
    qint64 count = 0;
    QByteArray tail;
    // The read position over the whole part, head, body and tail counted as one run of bytes.
    qint64 at = 0;
    QByteArray block; // the unit repeated to some 64 KB, to copy from

    // Worked out from the pieces, since the bytes are never held together: 80,000,000 times "<a>"
    // alone is 240,000,000 bytes.
    qint64 size() const { return head.size() + unit.size() * count + tail.size(); }
    // Copies the bytes from `at` on into `out`.
    qint64 read(char* out, qint64 length) {
        // Each round copies from one piece, head, block or tail, up to that piece's end, so one
        // call may take several rounds to fill `out`. It returns less than `length` when the part
        // ends, and 0 from then on.
        qint64 done = 0;
        while (done < length && at < size()) {
            const qint64 body = unit.size() * count;
            qint64 step;
            if (at < head.size()) {
                step = std::min(length - done, head.size() - at);
                std::memcpy(out + done, head.constData() + at, size_t(step));
            } else if (at < head.size() + body) {
                // Made when the body is first reached, which needs a body of at least one byte, so
                // unit.size() isn't 0 in the division. "<a>" gives 65536 / 3 = 21845 copies, 65535
                // bytes; a unit longer than 64 KB is taken once.
                if (block.isEmpty())
                    block = unit.repeated(std::max<qsizetype>(1, 65536 / unit.size()));
                // The block holds whole units, so wrapping at its size keeps the pattern in step:
                // byte 65540 of a body of "<a>" is byte 5 of the block, the ">" of the second
                // unit.
                const qint64 in = (at - head.size()) % block.size();
                // The last bound stops at the end of the body, which need not fall on the end of a
                // block; without it, extra units would be copied where the tail belongs.
                step = std::min({length - done, block.size() - in, head.size() + body - at});
                std::memcpy(out + done, block.constData() + in, size_t(step));
            } else {
                const qint64 in = at - head.size() - body;
                step = std::min(length - done, tail.size() - in);
                std::memcpy(out + done, tail.constData() + in, size_t(step));
            }
            done += step;
            at += step;
        }
        return done;
    }
};

// The libzip callback that feeds one part into the archive. `state` is the heap copy made in
// Package::write, which this source owns until ZIP_SOURCE_FREE. Bytes are produced as libzip asks
// for them, so a part's size doesn't show in this process's memory.
zip_int64_t repeatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* part = static_cast<Repeated*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Starting over on each open lets libzip read the same source more than once.
        part->at = 0;
        return 0;
    case ZIP_SOURCE_READ:
        // The count of bytes given; 0 tells libzip that the part has ended.
        return part->read(static_cast<char*>(data), qint64(length));
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(part->size());
        // libzip reads just the fields flagged as valid, so the size is the one thing promised
        // about the part.
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        // Pairs with the new in Package::write; nothing else deletes the part.
        delete part;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands is variadic and ends at the -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, ZIP_SOURCE_ERROR, -1);
    default:
        return -1;
    }
}

// Both namespaces are needed: the default one for the elements, and the prefix r for the r:id that
// ties a sheet to its relationship.
const QByteArray Main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// The element is left open: callers add relationships and close it themselves, or leave it
// unclosed where the crafted part never ends properly.
const QByteArray Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const QByteArray SheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// The id is what a sheet's r:id refers to, and the target is relative to the xl folder, so
// "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml.
QByteArray relationship(const QByteArray& id, const QByteArray& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + SheetType + "\" Target=\"" + target + "\"/>";
}

// A workbook of one sheet "数据" with a header and one record; any part can be replaced.
struct Package {
    // The three parts hang together by name: the sheet "数据" has r:id rId1, the relationships map
    // rId1 to worksheets/sheet1.xml, and that part holds the cells. Replacing one part must keep
    // these links unless breaking them is the point.
    QList<std::pair<QString, Repeated>> parts = {
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         {Rels + relationship("rId1", "worksheets/sheet1.xml") + "</Relationships>"}},
        {QStringLiteral("xl/workbook.xml"),
         {"<workbook " + Main +
          "><sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"}},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         {"<worksheet " + Main +
          "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c></row>"
          "<row r=\"2\"><c r=\"A2\"><v>7</v></c></row></sheetData></worksheet>"}},
    };
    // Replaces the part of that name; a name not in `parts` changes nothing, so the constants
    // below must match the names above. It returns the package itself for chaining, and the case
    // table copies it before the temporary is gone.
    Package& with(const QString& name, Repeated part) {
        for (auto& [n, p] : parts)
            if (n == name)
                p = std::move(part);
        return *this;
    }
    bool write(const QString& path) const {
        int error = 0;
        // Truncating matters because the cases write to the same path one after another.
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return false;
        for (const auto& [name, part] : parts) {
            // Each source gets its own copy of the part, which leaves the package const and able
            // to be written again.
            zip_source_t* source = zip_source_function(archive, repeatedSource, new Repeated(part));
            const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, 0);
            if (index < 0)
                return false;
            // The strongest deflate level shrinks the long repeats to almost nothing, which keeps
            // the files under the size checked in the test.
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        }
        // The sources are read, packed and written here, not when they are added, so this result
        // is the one that tells whether the file exists.
        return zip_close(archive) == 0;
    }
};

const QString Sheet = QStringLiteral("xl/worksheets/sheet1.xml");
const QString Book = QStringLiteral("xl/workbook.xml");
const QString BookRels = QStringLiteral("xl/_rels/workbook.xml.rels");

// One proper cell, then `depth` opening tags with no closing ones. A depth of 10,000,000 unpacks
// to some 30 MB.
Repeated nestedSheet(qint64 depth) {
    return {"<worksheet " + Main + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>", "<a>", depth};
}

struct Usage {
    // The highest resident size so far, which Linux gives in kilobytes. It never falls, so the
    // difference of two readings is how much the peak grew between them.
    qint64 peakKilobytes;
    double childSeconds;
};
Usage usage() {
    rusage self{};
    // Counts children that have ended and been waited for, so a reading taken after a call covers
    // the child which that call ran and reaped.
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {qint64(self.ru_maxrss), seconds(children.ru_utime) + seconds(children.ru_stime)};
}

TEST(CraftedWorkbook, RefusedByTheReadingChildWithItsReasonWhileThisProcessStaysSmall) {
    QTemporaryDir dir;
    QByteArray attributes;
    // The names differ because XML forbids the same attribute twice on an element; a repeated name
    // would be refused for that reason and not for the number.
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    const struct {
        const char* what;
        Package package;
        const char* reason;
        bool inTheSheetList; // refused already when the sheets are listed
    } cases[] = {
        {"10 M nested elements in the sheet", Package().with(Sheet, nestedSheet(10'000'000)), "嵌套超过256层",
         false},
        {"80 M nested elements in the sheet", Package().with(Sheet, nestedSheet(80'000'000)), "嵌套超过256层",
         false},
        {"10 M nested elements in the workbook part",
         Package().with(Book, {"<workbook " + Main + "><sheets>", "<a>", 10'000'000}), "嵌套超过256层", true},
        {"10 M nested elements in the workbook's relationships",
         Package().with(BookRels, {Rels, "<a>", 10'000'000}), "嵌套超过256层", true},
        {"a relationship target of 30 M steps",
         Package().with(BookRels, {Rels + "<Relationship Id=\"rId1\" Type=\"" + SheetType + "\" Target=\"",
                                   "a/", 30'000'000, "worksheets/sheet1.xml\"/></Relationships>"}),
         "名称或路径超过4096个字符", true},
        {"200,000 attributes on one cell",
         Package().with(Sheet, {"<worksheet " + Main + "><sheetData><row r=\"1\"><c r=\"A1\"" + attributes +
                                "><v>1</v></c></row></sheetData></worksheet>"}),
         "属性超过1024个", false},
        {"a million sheet entries",
         Package().with(Book, {"<workbook " + Main + "><sheets>",
                               "<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>", 1'000'000,
                               "</sheets></workbook>"}),
         "工作表超过4096个", true},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("crafted.xlsx"));
        ASSERT_TRUE(c.package.write(file)) << c.what;
        // Less than 1 MB on disk, though the parts unpack to as much as 240 MB: the size of the
        // file gives no warning of its content.
        EXPECT_LT(QFileInfo(file).size(), 1 << 20) << c.what;
        const Usage before = usage();
        QStringList names;
        const QString listed = office::listWorkbookSheets(file, names);
        SheetTable table;
        const QString read = office::readWorkbookSheet(file, QStringLiteral("数据"), table);
        const Usage after = usage();
        const QString reason = QString::fromUtf8(c.reason);
        if (c.inTheSheetList) {
            EXPECT_TRUE(listed.contains(reason)) << c.what << ": " << listed.toStdString();
            EXPECT_TRUE(names.isEmpty()) << c.what;
        } else {
            // When the sheet part alone is bad, listing must still succeed, as the list comes from
            // the workbook part and its relationships.
            EXPECT_EQ(listed, QString()) << c.what;
            EXPECT_EQ(names, QStringList{QStringLiteral("数据")}) << c.what;
        }
        // Checked for both kinds of case: a package refused while its sheets are listed must be
        // refused with the same reason when a sheet is read.
        EXPECT_TRUE(read.startsWith(QStringLiteral("文件已损坏或不是有效的Excel工作簿")) &&
                    read.contains(reason))
            << c.what << ": " << read.toStdString();
        // A refused read must leave no fields or rows that were gathered before the fault was met.
        EXPECT_TRUE(table.fields.isEmpty() && table.rows.isEmpty()) << c.what;
        // Read naively, these take 1.5 GB and more, and 20 s to several minutes; the children here take a
        // second or two of processor time, and this process holds only the reply.
        EXPECT_LT(after.peakKilobytes - before.peakKilobytes, 32 * 1024) << c.what;
        // The bound covers the children of both calls together, listing and reading.
        EXPECT_LT(after.childSeconds - before.childSeconds, 30.0) << c.what;
    }
}

// The AES key of a Standard-encrypted package under Excel's default password, from its EncryptionInfo.
QByteArray standardKey(const QByteArray& info) {
    // The size field sits at byte 8 and the header starts at byte 12. After the header come 4
    // bytes of salt size and then the salt, so a header of 100 bytes would put the salt at 12 +
    // 100 + 4 = 116.
    const quint32 headerSize = qFromLittleEndian<quint32>(info.constData() + 8);
    const QByteArray salt = info.mid(12 + headerSize + 4, 16);
    const auto sha1 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    };
    // The counters are hashed as four little-endian bytes whatever the byte order of the machine.
    const auto le32 = [](quint32 n) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(n, bytes.data());
        return bytes;
    };
    const QString password = QStringLiteral("VelvetSweatshop");
    // The password is hashed as UTF-16 without a terminator, two bytes for each of its 15
    // characters, so 30 bytes after the salt.
    QByteArray hash =
        sha1(salt + QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2));
    // The counter goes before the hash in these rounds but after it in the step that follows;
    // swapping either gives another key.
    for (quint32 i = 0; i < 50000; ++i)
        hash = sha1(le32(i) + hash);
    hash = sha1(hash + le32(0));
    // The 20 bytes of the hash are XORed into the start of two 64-byte pads, and the other 44
    // bytes keep their fill. The two digests join to 40 bytes, of which a 128-bit key takes the
    // first 16.
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5c');
    for (qsizetype i = 0; i < hash.size(); ++i) {
        inner[i] = char(inner[i] ^ hash[i]);
        outer[i] = char(outer[i] ^ hash[i]);
    }
    return (sha1(inner) + sha1(outer)).left(16);
}

QByteArray aesEcb(const QByteArray& key, QByteArray plain) {
    // Zeros fill up to a whole block: 20 bytes get 12 more, while 32 get none because of the outer
    // remainder.
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    QByteArray out(plain.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const uchar*>(key.constData()),
                       nullptr);
    // The input is already whole blocks, so the update call writes all of the output and no final
    // call is needed.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<uchar*>(out.data()), &written,
                      reinterpret_cast<const uchar*>(plain.constData()), int(plain.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

// A crafted package, encrypted as Excel encrypts under its default password, is refused as the plain one:
// the decrypted package is read by the same bounded reader in the child. The fixture's own stream is
// replaced in place, the same size.
TEST(CraftedWorkbook, ACraftedPackageUnderTheDefaultPasswordIsRefusedAsAPlainOne) {
    QTemporaryDir dir;
    const QString fixture =
        QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/ooxml/standard-default-password.xlsx");
    QByteArray file = kvxtest::FileBytes(fixture);
    QByteArray info, encrypted, plain;
    ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptionInfo", info), xlsread::CompoundRead::Read);
    ASSERT_EQ(xlsread::readCompoundStream(file, "EncryptedPackage", encrypted), xlsread::CompoundRead::Read);
    ASSERT_EQ(xlsread::decryptOfficePackage(info, encrypted, "VelvetSweatshop", plain),
              xlsread::PackageDecryption::Decrypted);
    const QByteArray key = standardKey(info);
    // The encryption here is Excel's: the fixture's package encrypts to its own stream (bar the padding
    // of the last block, which Excel fills with other bytes).
    const qsizetype whole = plain.size() - plain.size() % 16;
    // The stream starts with 8 bytes that give the package's plain length; the cipher blocks
    // follow.
    ASSERT_EQ(aesEcb(key, plain.left(whole)), encrypted.mid(8, whole));
    // A stream in a compound file may be scattered over sectors. Replacing it as one piece of the
    // file works only if its bytes lie together, which finding them whole proves.
    const qsizetype at = file.indexOf(encrypted);
    ASSERT_GT(at, 0) << "the package stream lies in one run of sectors";

    const QString craftedPath = dir.filePath(QStringLiteral("crafted.xlsx"));
    ASSERT_TRUE(Package().with(Sheet, nestedSheet(1'000'000)).write(craftedPath));
    const QByteArray crafted = kvxtest::FileBytes(craftedPath);
    // Room for the 8-byte length and for up to 15 bytes of block padding. A larger package would
    // not fit the fixture's stream.
    ASSERT_LE(crafted.size() + 16, encrypted.size() - 8);
    QByteArray stream(8, '\0');
    // The length without padding, so the reader can cut the zeros that aesEcb adds after the end
    // of the zip.
    qToLittleEndian(quint64(crafted.size()), stream.data());
    stream += aesEcb(key, crafted);
    // Filled to the old length so that the replacement moves nothing: the compound file's
    // directory and sector chains still describe the stream correctly.
    stream.append(QByteArray(encrypted.size() - stream.size(), '\0'));
    file.replace(at, stream.size(), stream);
    const QString encryptedPath = dir.filePath(QStringLiteral("encrypted.xlsx"));
    QFile out(encryptedPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();

    QStringList names;
    // Listing has to decrypt the package and finds a sound workbook part; the nesting is met
    // later, in the sheet. This also shows that the encryption made here is accepted.
    ASSERT_EQ(office::listWorkbookSheets(encryptedPath, names), QString());
    EXPECT_EQ(names, QStringList{QStringLiteral("数据")});
    SheetTable table;
    const QString read = office::readWorkbookSheet(encryptedPath, QStringLiteral("数据"), table);
    EXPECT_TRUE(read.contains(QStringLiteral("嵌套超过256层"))) << read.toStdString();
}

TEST(CraftedWorkbook, WorkbooksWithinTheBoundsReadWhole) {
    QTemporaryDir dir;
    QByteArray attributes;
    // With the cell's own r and t this makes 1002 attributes, just under the limit of 1024.
    for (int i = 0; i < 1000; ++i)
        attributes += " x" + QByteArray::number(i) + "=\"1\"";
    QByteArray deep;
    // The 250 levels sit inside worksheet, extLst and ext, which makes 253, just under the limit
    // of 256.
    for (int i = 0; i < 250; ++i)
        deep = "<d>" + deep + "</d>";
    QByteArray relationships = Rels;
    QByteArray sheets;
    // Sheets with different names and ids all point to the one sheet part, so the workbook reaches
    // the limit on sheets while staying small, and the last sheet has known content.
    for (int i = 1; i <= office::MaxWorkbookSheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        relationships += relationship("rId" + n, "worksheets/sheet1.xml");
        sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    Package package;
    package
        .with(Sheet,
              {"<worksheet " + Main + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"" + attributes +
               "><is><t>编号</t></is></c></row><row r=\"2\"><c r=\"A2\"><v>7</v></c></row></sheetData>"
               "<extLst><ext uri=\"x\">" +
               deep + "</ext></extLst></worksheet>"})
        .with(BookRels, {relationships + "</Relationships>"})
        .with(Book, {"<workbook " + Main + "><sheets>" + sheets + "</sheets></workbook>"});
    const QString file = dir.filePath(QStringLiteral("bounded.xlsx"));
    ASSERT_TRUE(package.write(file));
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(file, names), QString());
    ASSERT_EQ(names.size(), office::MaxWorkbookSheets);
    EXPECT_EQ(names.last(), QStringLiteral("S4096"));
    SheetTable table;
    // The last name needs the whole list of sheets and relationships to have been kept.
    ASSERT_EQ(office::readWorkbookSheet(file, QStringLiteral("S4096"), table), QString());
    // The first row becomes the field names and the second the one record, with the number 7 given
    // as text.
    EXPECT_EQ(table.fields, QStringList{QStringLiteral("编号")});
    EXPECT_EQ(table.rows, QList<QStringList>{QStringList{QStringLiteral("7")}});
}

} // namespace
