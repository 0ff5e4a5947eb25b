// The .xls reading over genuine workbooks of other producers (tests/office/genuine-xls, with what an
// independent reader shows of each), over streams built record by record, and over damaged files.
#include "platform/office/BiffBuffer.h"
#include "platform/office/BiffRecords.h"
#include "platform/office/CompoundFile.h"
#include "platform/office/WorkbookReader.h"
#include "platform/office/XlsChannel.h"
#include "platform/xlsread/BiffDecryption.h"
#include "platform/xlsread/BiffReader.h"
#include "platform/xlsread/CodePages.h"
#include "platform/xlsread/CompoundFileReader.h"
#include "platform/xlsread/EncryptedWorkbook.h"
#include "support/FileBytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

namespace biff = office::biff;
using Cells = QMap<std::pair<int, int>, QString>;

const QString Fixtures = QStringLiteral(KVX_SOURCE_DIR "/tests/office/genuine-xls/");

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// NAME.cells: the worksheet names, then "sheet row column text" for every cell with a text.
struct Expected {
    QStringList sheets;
    QMap<QString, Cells> cells;
};

Expected expectedOf(const QString& name) {
    Expected expected;
    const QStringList lines =
        QString::fromUtf8(kvxtest::FileBytes(Fixtures + name + QStringLiteral(".cells")))
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        if (parts.first() == u"sheets") {
            for (const QString& sheet : parts.mid(1))
                expected.sheets << unescaped(sheet);
            continue;
        }
        expected.cells[unescaped(parts[0])][{parts[1].toInt(), parts[2].toInt()}] = unescaped(parts[3]);
    }
    return expected;
}

// The cells of a table by their place in the sheet; a caption the reader made up ("F" and the column
// number) is no cell.
Cells cellsOf(const office::SheetTable& table) {
    Cells cells;
    for (qsizetype c = 0; c < table.fields.size(); ++c) {
        if (table.fields[c] != QStringLiteral("F%1").arg(c + 1))
            cells[{0, int(c)}] = table.fields[c];
    }
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        for (qsizetype c = 0; c < table.rows[r].size(); ++c) {
            if (!table.rows[r][c].isEmpty())
                cells[{int(r) + 1, int(c)}] = table.rows[r][c];
        }
    }
    return cells;
}

std::string shown(const Cells& cells) {
    QStringList lines;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        lines << QStringLiteral("(%1,%2) %3").arg(it.key().first).arg(it.key().second).arg(it.value());
    return lines.join(u'\n').toStdString();
}

class GenuineXls : public ::testing::TestWithParam<const char*> {};

// Every sheet of each workbook, through the reading child, as the independent reader shows it.
TEST_P(GenuineXls, ReadsAsAnIndependentReaderShowsIt) {
    const QString name = QString::fromLatin1(GetParam());
    const Expected expected = expectedOf(name);
    ASSERT_FALSE(expected.sheets.isEmpty()) << GetParam();
    const QString file = Fixtures + name + QStringLiteral(".xls");
    QStringList names;
    ASSERT_EQ(office::listWorkbookSheets(file, names), QString());
    EXPECT_EQ(names, expected.sheets);
    for (const QString& sheet : expected.sheets) {
        office::SheetTable table;
        ASSERT_EQ(office::readWorkbookSheet(file, sheet, table), QString()) << sheet.toStdString();
        const Cells read = cellsOf(table);
        EXPECT_EQ(read, expected.cells.value(sheet)) << sheet.toStdString() << "\nread:\n"
                                                     << shown(read) << "\nexpected:\n"
                                                     << shown(expected.cells.value(sheet));
    }
}

INSTANTIATE_TEST_SUITE_P(Producers, GenuineXls,
                         ::testing::Values("rc4-default-password", "xor-default-password-biff5",
                                           "cryptoapi-real-password-plain", "biff5-rich-text",
                                           "biff5-mac-formula", "biff5-formulas", "numbers-formula-0406",
                                           "biff8-in-book-stream", "embedded-workbooks",
                                           "crystal-reports-formats-52-53", "gnumeric-format-id-50",
                                           "biff5-cp1258"));

// A workbook that needs a password of the user's, or is of a version before Excel 5.0, is refused with
// that reason, on listing its sheets and on reading one.
TEST(GenuineXlsRefusal, NamesTheTrueReason) {
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"rc4-real-password.xls", xlsread::PasswordRefusal},
        {"cryptoapi-real-password.xls", xlsread::PasswordRefusal},
        {"cryptoapi-40bit-password.xls", xlsread::PasswordRefusal},
        {"xor-real-password.xls", xlsread::PasswordRefusal},
        {"biff4.xls", xlsread::OldExcelRefusal},
    };
    for (const auto& c : cases) {
        QStringList names;
        EXPECT_EQ(office::listWorkbookSheets(Fixtures + c.file, names), c.reason) << c.file;
        EXPECT_TRUE(names.isEmpty()) << c.file;
        office::SheetTable table;
        EXPECT_EQ(office::readWorkbookSheet(Fixtures + c.file, QStringLiteral("Sheet1"), table), c.reason)
            << c.file;
    }
}

QByteArray workbookStream(const QString& path) {
    QByteArray stream;
    EXPECT_EQ(xlsread::readCompoundStream(kvxtest::FileBytes(path), QStringLiteral("Workbook"), stream),
              xlsread::CompoundRead::Read)
        << path.toStdString();
    return stream;
}

// The FILEPASS record of an encrypted stream's globals: its data and where the record ends.
std::pair<QByteArray, qsizetype> filePassOf(const QByteArray& stream) {
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (type == biff::FilePass)
            return {stream.mid(at + 4, length), at + 4 + length};
        at += 4 + length;
    }
    ADD_FAILURE() << "no FILEPASS";
    return {};
}

// Each kind of encryption decrypts with the file's password to what another decrypter (msoffcrypto-tool)
// made of the file, and with Excel's default password not at all.
TEST(BiffDecryption, GivesTheStreamAnotherDecrypterGives) {
    const struct {
        const char* file;
        const char* password;
    } cases[] = {
        {"cryptoapi-real-password", "Password1234_"},
        {"cryptoapi-40bit-password", "password"},
        {"cryptoapi-128bit-password", "password"},
        {"xor-real-password", "abc"},
    };
    for (const auto& c : cases) {
        const QString name = Fixtures + QString::fromLatin1(c.file);
        QByteArray stream = workbookStream(name + QStringLiteral(".xls"));
        const QByteArray plain = workbookStream(name + QStringLiteral("-plain.xls"));
        ASSERT_EQ(stream.size(), plain.size()) << c.file;
        const auto [filePass, end] = filePassOf(stream);
        QByteArray copy = stream;
        EXPECT_EQ(xlsread::decryptBiffStream(copy, filePass, end, xlsread::DefaultWorkbookPassword),
                  xlsread::Decryption::WrongPassword)
            << c.file;
        EXPECT_EQ(copy, stream) << c.file;
        ASSERT_EQ(xlsread::decryptBiffStream(stream, filePass, end, QString::fromLatin1(c.password)),
                  xlsread::Decryption::Done)
            << c.file;
        EXPECT_EQ(stream.mid(end), plain.mid(end)) << c.file;
    }
}

// Texts of Excel 5.0 workbooks in the code pages their CODEPAGE names.
TEST(BiffCodePages, BytesReadInTheirCodePage) {
    const struct {
        int page;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {936, "\xCB\xCD\xBB\xF5\xB5\xA5", QStringLiteral("送货单")},
        {950, "\xB0\x65\xB3\x66", QStringLiteral("送貨")},
        {10000, "Caf\x8E", QStringLiteral("Café")},
        {32768, "\x87", QStringLiteral("á")},
        {1251, "\xCF\xF0\xE8", QStringLiteral("При")},
        {1252, "\x80 5", QStringLiteral("€ 5")},
        {936, "a\xCB", QStringLiteral("a\uFFFD")}, // a character cut off at the end
        // Pages that glibc names otherwise than "CP" and their number.
        {10008, "\xC3\xFB\xB3\xC6", QStringLiteral("名称")},
        {54936, "\xC3\xFB\xB3\xC6\x81\x30\x84\x36", QStringLiteral("名称\u00A5")},
        {65001, "\xE5\x90\x8D\xE7\xA7\xB0", QStringLiteral("名称")},
        {10001, "\x96\xBC\x91\x4F", QStringLiteral("名前")},
        {10002, "\xA6\x57\xBA\xD9", QStringLiteral("名稱")},
        {10003, "\xC0\xCC\xB8\xA7", QStringLiteral("이름")},
        // Vietnamese holds each letter back for an accent that may follow: the last one comes all the same.
        {1258, "Ha Noi", QStringLiteral("Ha Noi")},
        {1258, "a", QStringLiteral("a")},
        {1258, "Vi\xEA\xF2t", QStringLiteral("Vi\u1EC7t")},
        {1258, "a\xEC", QStringLiteral("\u00E1")},
    };
    for (const auto& c : cases) {
        const xlsread::CodePageDecoder decoder(c.page);
        EXPECT_TRUE(decoder.isValid()) << c.page;
        EXPECT_EQ(decoder.decode(c.bytes), c.text) << c.page;
    }
    // A page the C library does not have is not guessed at.
    for (int page : {12345, 65000, 10004}) {
        const xlsread::CodePageDecoder decoder(page);
        EXPECT_FALSE(decoder.isValid()) << page;
    }
}

// A BIFF8 workbook stream of globals and one sheet "S" of the given records.
class BiffStream {
public:
    explicit BiffStream(bool biff8 = true) : m_biff8(biff8) {}
    BiffStream& globals(quint16 type, const QByteArray& data) {
        m_globals.append({type, data});
        return *this;
    }
    BiffStream& cell(quint16 type, const QByteArray& data) {
        m_sheet.append({type, data});
        return *this;
    }
    QByteArray build() const {
        office::BiffBuffer out;
        const auto record = [&](quint16 type, const QByteArray& data) {
            out.beginRecord(type);
            out.append(data);
            out.endRecord();
        };
        record(biff::Bof, bof(0x0005));
        for (const auto& [type, data] : m_globals)
            record(type, data);
        out.beginRecord(biff::BoundSheet);
        const qsizetype offsetAt = out.size();
        out.u32(0);
        out.u16(0);
        if (m_biff8)
            out.shortUnicodeString(u"S");
        else
            out.append(QByteArray("\x01S", 2));
        out.endRecord();
        record(biff::Eof, {});
        out.patchU32(offsetAt, quint32(out.size()));
        record(biff::Bof, bof(0x0010));
        for (const auto& [type, data] : m_sheet)
            record(type, data);
        record(biff::Eof, {});
        return out.data();
    }

private:
    QByteArray bof(quint16 part) const {
        QByteArray data(m_biff8 ? 16 : 8, '\0');
        qToLittleEndian<quint16>(m_biff8 ? 0x0600 : 0x0500, data.data());
        qToLittleEndian<quint16>(part, data.data() + 2);
        return data;
    }
    bool m_biff8;
    QList<std::pair<quint16, QByteArray>> m_globals;
    QList<std::pair<quint16, QByteArray>> m_sheet;
};

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray place(quint16 row, quint16 column) {
    return le16(row) + le16(column) + le16(0);
}
QByteArray number(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A FORMULA's data after its place: the result, its flags, and no formula to speak of.
QByteArray formulaResult(const QByteArray& result) {
    return result + QByteArray(2, '\0') + QByteArray(4, '\0') + le16(0);
}
QByteArray special(quint8 kind, quint8 value) {
    QByteArray b(8, '\0');
    b[0] = char(kind);
    b[2] = char(value);
    b[6] = '\xFF';
    b[7] = '\xFF';
    return b;
}
QByteArray unicodeText(const QByteArray& latin1) {
    return le16(quint16(latin1.size())) + QByteArray(1, '\0') + latin1;
}

Cells readStream(const QByteArray& stream, QString* error = nullptr) {
    Cells cells;
    QStringList names;
    const QString result = xlsread::readBiffWorkbook(stream, QStringLiteral("S"), names,
                                                     [&](int row, int column, const QString& text) {
                                                         cells[{row, column}] = text;
                                                         return QString();
                                                     });
    if (error)
        *error = result;
    else
        EXPECT_EQ(result, QString());
    return cells;
}

// Each kind of cell record, and the records around them, as the format has them.
TEST(BiffRecordsRead, EveryFormulaAndTextRecord) {
    const struct {
        const char* what;
        BiffStream stream;
        Cells cells;
    } cases[] = {
        {"a FORMULA under the number of Excel 4.0",
         BiffStream().cell(0x0406, place(0, 0) + formulaResult(number(42.5))),
         {{{0, 0}, QStringLiteral("42.5")}}},
        {"an empty LABEL without its flags byte, then a text",
         BiffStream()
             .cell(biff::Label, place(0, 0) + le16(0))
             .cell(biff::Label, place(0, 1) + unicodeText("after")),
         {{{0, 1}, QStringLiteral("after")}}},
        {"a text formula takes the STRING right after it",
         BiffStream()
             .cell(biff::Formula, place(1, 0) + formulaResult(special(0, 0)))
             .cell(biff::String, unicodeText("own")),
         {{{1, 0}, QStringLiteral("own")}}},
        {"a text formula without its STRING stays empty; a later stray STRING is no one's",
         BiffStream()
             .cell(biff::Formula, place(1, 0) + formulaResult(special(0, 0)))
             .cell(biff::Number, place(1, 1) + number(3))
             .cell(biff::String, unicodeText("stray")),
         {{{1, 1}, QStringLiteral("3")}}},
        {"an empty STRING without its flags byte",
         BiffStream()
             .cell(biff::Formula, place(1, 0) + formulaResult(special(0, 0)))
             .cell(biff::String, le16(0))
             .cell(biff::Label, place(1, 1) + unicodeText("next")),
         {{{1, 1}, QStringLiteral("next")}}},
        {"a shared formula's record may stand between",
         BiffStream()
             .cell(biff::Formula, place(2, 0) + formulaResult(special(0, 0)))
             .cell(0x04BC, QByteArray(10, '\0'))
             .cell(biff::String, unicodeText("shared")),
         {{{2, 0}, QStringLiteral("shared")}}},
        {"boolean and empty-text formula results, a boolean and an error cell",
         BiffStream()
             .cell(biff::Formula, place(0, 0) + formulaResult(special(1, 1)))
             .cell(biff::Formula, place(0, 1) + formulaResult(special(1, 0)))
             .cell(biff::Formula, place(0, 2) + formulaResult(special(3, 0)))
             .cell(biff::BoolErr, place(0, 3) + QByteArray("\x01\x00", 2))
             .cell(biff::BoolErr, place(0, 4) + QByteArray("\x07\x01", 2)),
         {{{0, 0}, QStringLiteral("TRUE")},
          {{0, 1}, QStringLiteral("FALSE")},
          {{0, 3}, QStringLiteral("TRUE")}}},
        {"Excel 5.0: texts in the code page, a text formula's byte string",
         BiffStream(false)
             .globals(biff::Codepage, le16(936))
             .cell(biff::Label, place(0, 0) + le16(6) + QByteArray("\xCB\xCD\xBB\xF5\xB5\xA5"))
             .cell(biff::Formula, place(0, 1) + formulaResult(special(0, 0)))
             .cell(biff::String, le16(2) + QByteArray("\xB5\xA5")),
         {{{0, 0}, QStringLiteral("送货单")}, {{0, 1}, QStringLiteral("单")}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readStream(c.stream.build()), c.cells) << c.what << "\n"
                                                         << shown(readStream(c.stream.build()));
}

// A format the workbook defines decides whether its numbers are dates, also under the ids 27-36 and 50-58
// that Excel keeps for Chinese dates; an id it does not define keeps its built-in meaning.
TEST(BiffRecordsRead, TheWorkbooksOwnFormatsDecide) {
    const auto xf = [](quint16 format) { return le16(0) + le16(format) + QByteArray(16, '\0'); };
    const auto at = [](quint16 column, quint16 style) { return le16(0) + le16(column) + le16(style); };
    const struct {
        const char* what;
        BiffStream stream;
    } cases[] = {
        {"Excel 97-2003", BiffStream().globals(biff::Format, le16(51) + unicodeText("0.0"))},
        {"Excel 5.0", BiffStream(false).globals(biff::Format, le16(51) + QByteArray("\x03"
                                                                                    "0.0"))},
    };
    for (auto c : cases) {
        c.stream.globals(biff::Xf, xf(51))
            .globals(biff::Xf, xf(52))
            .globals(biff::Xf, xf(14))
            .cell(biff::Number, at(0, 0) + number(12.5))
            .cell(biff::Number, at(1, 1) + number(45352))
            .cell(biff::Number, at(2, 2) + number(45352));
        EXPECT_EQ(readStream(c.stream.build()), (Cells{{{0, 0}, QStringLiteral("12.5")},
                                                       {{0, 1}, QStringLiteral("2024-03-01")},
                                                       {{0, 2}, QStringLiteral("2024-03-01")}}))
            << c.what;
    }
}

// An Excel 5.0 workbook in a code page the C library does not have is refused, naming the page.
TEST(BiffRecordsRead, AnUnknownCodePageIsRefusedByItsNumber) {
    QString error;
    const Cells cells = readStream(BiffStream(false)
                                       .globals(biff::Codepage, le16(4242))
                                       .cell(biff::Label, place(0, 0) + le16(2) + QByteArray("\xC3\xFB"))
                                       .build(),
                                   &error);
    EXPECT_EQ(error, xlsread::unknownCodePageRefusal(4242));
    EXPECT_TRUE(error.contains(QStringLiteral("4242")));
    EXPECT_TRUE(cells.isEmpty());
}

// A shared-string table with a character cut in half is damage, whatever count of texts it claims.
TEST(BiffRecordsRead, ASharedTextCutInHalfIsDamage) {
    const QByteArray sst = QByteArray(4, '\0') + QByteArray("\xF0\xFF\xFF\xFF", 4) + le16(2) +
                           QByteArray(1, '\x01') + QByteArray("A\0B", 3);
    QString error;
    readStream(BiffStream().globals(biff::Sst, sst).build(), &error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("文件已损坏"))) << error.toStdString();
}

// The reading child's reply: the End record's text, or "" when it gave none.
QString childEnd(const QByteArray& reply) {
    QDataStream in(reply);
    for (;;) {
        quint8 kind = 0;
        qint32 row = 0;
        qint32 column = 0;
        QString text;
        in >> kind;
        if (in.status() != QDataStream::Ok)
            return QStringLiteral("(no end)");
        if (kind == 'C')
            in >> row >> column;
        in >> text;
        if (kind == 'E')
            return text;
    }
}

// Runs the reading child on a file, its address space capped far below what a naive read of the
// damage would take: its end record, or "(no end)" where it failed.
QString readUnderCap(const QString& file, const QString& sheet) {
    QProcess child;
    child.setProgram(QStringLiteral(KVX_XLSREAD));
    child.setArguments({QString::fromLatin1(office::limitsArgument({})), file, sheet});
    child.setChildProcessModifier([] {
        const rlimit space{rlim_t(256) << 20, rlim_t(256) << 20};
        setrlimit(RLIMIT_AS, &space);
    });
    child.start(QIODevice::ReadOnly);
    EXPECT_TRUE(child.waitForFinished(60000));
    return childEnd(child.readAllStandardOutput());
}

quint32 u32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Damaged compound files and tables, refused as damaged by a child whose memory is a small fraction of
// what the damage would make a naive reader take; the sound file reads under the same cap.
TEST(DamagedXls, RefusedAsDamagedWithinASmallCap) {
    QTemporaryDir dir;
    const QString goods = QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/goods.xls");
    const QByteArray original = kvxtest::FileBytes(goods);
    ASSERT_EQ(readUnderCap(goods, QStringLiteral("goods")), QString());
    const QByteArray stream = workbookStream(goods);
    const auto rewritten = [&](const QByteArray& workbook) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(office::writeCompoundFile(out, QStringLiteral("Workbook"), workbook));
        return out.data();
    };
    // The directory's first sector holds the root and the Workbook entry, 128 bytes each.
    const auto directoryAt = [](const QByteArray& file) { return (qsizetype(u32At(file, 0x30)) + 1) * 512; };

    // The shared texts: a count of four thousand million, a two-byte character cut in half.
    QByteArray cutTexts = stream;
    const qsizetype sst = cutTexts.indexOf(QByteArray("\xFC\x00", 2));
    ASSERT_GT(sst, 0);
    const quint16 sstLength = qFromLittleEndian<quint16>(cutTexts.constData() + sst + 2);
    ASSERT_GT(sstLength, 12);
    QByteArray sstData = QByteArray(4, '\0') + QByteArray("\xF0\xFF\xFF\xFF", 4) + le16(0x7FFF) + '\x01';
    sstData += QByteArray(sstLength - sstData.size(), 'A');
    if (sstData.size() % 2 == 0) // an odd count of bytes left for the characters
        sstData[10] = '\x01';
    cutTexts.replace(sst + 4, sstLength, sstData.left(sstLength));

    // Every stream short, by a mini-stream cut-off of 0xFFFFFFFF, and the workbook of 4 GiB.
    QByteArray cutoff = original;
    qToLittleEndian<quint32>(0xFFFFFFFF, cutoff.data() + 0x38);
    qToLittleEndian<quint32>(0xFFFFFF00, cutoff.data() + directoryAt(cutoff) + 128 + 0x78);

    // The workbook's chain of short sectors loops back to its first.
    QByteArray miniLoop = original;
    const qsizetype miniFat = (qsizetype(u32At(miniLoop, 0x3C)) + 1) * 512;
    const quint32 miniStart = u32At(miniLoop, directoryAt(miniLoop) + 128 + 0x74);
    const quint32 miniSecond = u32At(miniLoop, miniFat + 4 * miniStart);
    qToLittleEndian<quint32>(miniStart, miniLoop.data() + miniFat + 4 * miniSecond);

    // A workbook in regular sectors whose chain loops back to its first.
    QByteArray loop = rewritten(stream);
    const qsizetype fat = (qsizetype(u32At(loop, 0x4C)) + 1) * 512;
    const quint32 start = u32At(loop, directoryAt(loop) + 128 + 0x74);
    const quint32 second = u32At(loop, fat + 4 * start);
    qToLittleEndian<quint32>(start, loop.data() + fat + 4 * second);

    const struct {
        const char* what;
        QByteArray file;
        QString reason;
    } cases[] = {
        {"a shared text cut in half", rewritten(cutTexts), QStringLiteral("记录不完整")},
        {"a mini-stream cut-off of 0xFFFFFFFF", cutoff, QStringLiteral("复合文档结构错误")},
        {"a short-sector chain that loops", miniLoop, QStringLiteral("复合文档结构错误")},
        {"a sector chain that loops", loop, QStringLiteral("复合文档结构错误")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("damaged%1.xls").arg(++n));
        ASSERT_TRUE(writeBytes(file, c.file)) << c.what;
        const QString end = readUnderCap(file, QStringLiteral("goods"));
        EXPECT_TRUE(end.startsWith(QStringLiteral("文件已损坏")) && end.contains(c.reason))
            << c.what << ": " << end.toStdString();
    }
}

} // namespace
